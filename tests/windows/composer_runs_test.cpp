// The composer as Windows users run it, under its own names: a drive and a
// key script in folders named in any language, in the \\?\ form and deeper
// than 260 characters; a message file that another program holds without
// sharing; two composers at once on one drive; --help in Windows' words.
// Each run is the real vrenmess.exe, headless, with the clock fixed, on a
// copy of the sample drive that the build put beside this test program.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "started_program.h"
#include "test_platform.h"

namespace vren::test {
namespace {

namespace fs = std::filesystem;

fs::path composer(const wchar_t* name = L"vrenmess.exe") { return testProgramFolder().parent_path() / L"bin" / name; }

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool appears(const fs::path& file) {
    for (int i = 0; i < 200 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return fs::exists(file);
}

class ComposerRuns : public ::testing::Test {
protected:
    // A copy of the sample drive in `folder` below the temporary one, and a
    // key script beside it that writes `text` and sends it.
    fs::path layDrive(const fs::path& folder) {
        const fs::path place = temp.root() / folder;
        fs::create_directories(place);
        fs::copy(testProgramFolder() / L"sample-drive", place / L"drive", fs::copy_options::recursive);
        return place / L"drive";
    }
    fs::path keyScript(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text << "{F2}Y{ENTER}";
        return file;
    }
    // The settings of a headless run on `drive` with `keys`; drafts in a
    // folder of the run's own (`profile`), as each player has.
    Environment settings(const std::wstring& drive, const std::wstring& keys, const std::wstring& profile = L"me") {
        fs::create_directories(temp.root() / profile);
        return {{L"VREN_DISPLAY", L"headless"}, {L"VREN_DRIVE", drive}, {L"VREN_KEYS", keys},
                {L"VREN_CLOCK", L"1993-12-24T14:05:09"}, {L"LOCALAPPDATA", (temp.root() / profile).wstring()}};
    }
    // The whole record that one run alone writes on a fresh drive.
    std::string aloneWrites(const std::string& text) {
        const fs::path drive = layDrive(L"alone-" + wide(text));
        const fs::path keys = keyScript(temp.root() / (L"alone-" + wide(text) + L".keys"), text);
        StartedProgram run(composer(), {L"\\GFX\\"}, settings(drive.wstring(), keys.wstring()));
        EXPECT_EQ(run.finish(), 0u) << run.errors();
        return fileText(drive / L"VREN" / L"VREN-OUT.DAT");
    }

    TempDrive temp;
};

TEST_F(ComposerRuns, ADriveAndAKeyScriptNamedInAnyLanguageOrInTheLongForm) {
    const fs::path folder = fs::path(L"Mes jeux") / L"\u03A9mega \u65E5\u672C";
    const fs::path drive = layDrive(folder);
    const fs::path keys = keyScript(temp.root() / folder / L"cl\u00E9.keys", "Ave");
    const std::wstring longDrive = L"\\\\?\\" + drive.wstring(), longKeys = L"\\\\?\\" + keys.wstring();
    struct Case {
        const char* name;
        std::wstring drive, keys;
    };
    for (const Case& c : {Case{"plain", drive.wstring(), keys.wstring()}, Case{"\\\\?\\", longDrive, longKeys}}) {
        fs::remove(drive / L"VREN" / L"VREN-OUT.DAT");
        Environment environment = settings(c.drive, c.keys);
        const fs::path shot = temp.root() / folder / L"\u00E9cran.png";
        environment.push_back({L"VREN_SCREENSHOT", shot.wstring()});
        StartedProgram run(composer(), {L"\\GFX\\"}, environment);
        ASSERT_EQ(run.finish(), 0u) << c.name << ": " << run.errors();
        EXPECT_NE(fileText(drive / L"VREN" / L"VREN-OUT.DAT").find("Ave"), std::string::npos) << c.name;
        EXPECT_TRUE(fs::exists(shot)) << c.name;
        fs::remove(shot);
    }
}

TEST_F(ComposerRuns, ADriveDeeperThan260Characters) {
    fs::path folder;
    while ((temp.root() / folder).wstring().size() < 300) folder /= L"a-folder-of-the-game-system";
    const fs::path drive = layDrive(folder);
    ASSERT_GT(drive.wstring().size(), 300u);
    const fs::path keys = keyScript(temp.root() / L"deep.keys", "Deep");
    StartedProgram run(composer(), {L"\\GFX\\"}, settings(drive.wstring(), keys.wstring()));
    ASSERT_EQ(run.finish(), 0u) << run.errors();
    EXPECT_NE(fileText(drive / L"VREN" / L"VREN-OUT.DAT").find("Deep"), std::string::npos);
}

// Another program has the message file open without sharing it: held 1 s,
// the message is sent once it lets go; held 6 s, the run stops with
// "Permission denied" (status 255) and standard error names the file.
TEST_F(ComposerRuns, AMessageFileHeldWithoutSharingIsWaitedForThenRefusedByName) {
    const fs::path drive = layDrive(L"shared");
    const fs::path out = drive / L"VREN" / L"VREN-OUT.DAT";
    const fs::path keys = keyScript(temp.root() / L"held.keys", "Held");
    struct Case {
        const wchar_t* milliseconds;
        DWORD status;
    };
    for (const Case& c : {Case{L"1000", 0}, Case{L"6000", 255}}) {
        std::ofstream(out, std::ios::binary | std::ios::trunc).flush();
        fs::remove(fs::path(out.wstring() + L".held"));
        StartedProgram holder(testProgramFolder() / L"file_holder.exe", {L"share", out.wstring(), c.milliseconds});
        ASSERT_TRUE(appears(out.wstring() + L".held"));
        StartedProgram run(composer(), {L"\\GFX\\"}, settings(drive.wstring(), keys.wstring()));
        EXPECT_EQ(run.finish(), c.status) << run.errors();
        holder.kill();
        if (c.status == 0) {
            EXPECT_NE(fileText(out).find("Held"), std::string::npos) << "sent";
        } else {
            EXPECT_NE(run.errors().find("\\VREN\\VREN-OUT.DAT (" + utf8(out.wstring()) + "): Permission denied"),
                      std::string::npos)
                << run.errors();
            EXPECT_EQ(fileText(out), "") << "nothing written";
        }
    }
}

// Two players at once on one drive (each with a profile of their own): in
// every round the message file holds one whole record, one or the other's,
// and both runs end well.
TEST_F(ComposerRuns, TwoComposersAtOnceAlwaysLeaveOneWholeRecord) {
    const std::string first = aloneWrites("AAAA"), second = aloneWrites("BBBB");
    ASSERT_NE(first, second);
    const fs::path drive = layDrive(L"together");
    const fs::path keysA = keyScript(temp.root() / L"a.keys", "AAAA"), keysB = keyScript(temp.root() / L"b.keys", "BBBB");
    const Environment a = settings(drive.wstring(), keysA.wstring(), L"player-a");
    const Environment b = settings(drive.wstring(), keysB.wstring(), L"player-b");
    int firstWon = 0;
    for (int round = 1; round <= 50; ++round) {
        StartedProgram runA(composer(), {L"\\GFX\\"}, a);
        StartedProgram runB(composer(), {L"\\GFX\\"}, b);
        ASSERT_EQ(runA.finish(), 0u) << "round " << round << ": " << runA.errors();
        ASSERT_EQ(runB.finish(), 0u) << "round " << round << ": " << runB.errors();
        const std::string record = fileText(drive / L"VREN" / L"VREN-OUT.DAT");
        ASSERT_TRUE(record == first || record == second) << "round " << round << ": not one whole record";
        firstWon += record == first;
    }
    std::cout << "the first composer's record stood last in " << firstWon << " of 50 rounds\n";
}

TEST_F(ComposerRuns, HelpNamesTheDraftsFolderInWindowsWords) {
    StartedProgram run(composer(), {L"--help"});
    ASSERT_EQ(run.finish(), 0u);
    const std::string help = run.output();
    EXPECT_NE(help.find("%LOCALAPPDATA%\\vrenmess\\"), std::string::npos) << help;
    EXPECT_NE(help.find("README.txt"), std::string::npos) << help;
    EXPECT_EQ(help.find("XDG_STATE_HOME"), std::string::npos) << help;
    EXPECT_EQ(help.find("vrenmess(6)"), std::string::npos) << help;
}

// The window program is the same composer: headless with its output in
// files, it sends the message and ends with the status the console one has.
TEST_F(ComposerRuns, TheWindowProgramRunsTheSameComposer) {
    const fs::path drive = layDrive(L"window-program");
    const fs::path keys = keyScript(temp.root() / L"w.keys", "Window");
    StartedProgram run(composer(L"vrenmessw.exe"), {L"\\GFX\\"}, settings(drive.wstring(), keys.wstring()));
    ASSERT_EQ(run.finish(), 0u) << run.errors();
    EXPECT_NE(fileText(drive / L"VREN" / L"VREN-OUT.DAT").find("Window"), std::string::npos);
    StartedProgram refused(composer(L"vrenmessw.exe"), {L"\\GFX\\"}, {{L"VREN_DISPLAY", L"nothing"}});
    EXPECT_EQ(refused.finish(), 2u);
    EXPECT_NE(refused.errors().find("VREN_DISPLAY must be"), std::string::npos) << refused.errors();
}

}  // namespace
}  // namespace vren::test
