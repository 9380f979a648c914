// The whole road in Debian's dosbox, without a display: a DOS batch file
// stands for the game system, calls VRENMESS.EXE \GFX\ and notes the
// ERRORLEVEL it got; the bridge runs the composer headless with a key script.
// What the composer writes must be byte for byte what a direct headless run
// of the same keys writes.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "bridge_fixture.h"
#include "run_binary.h"
#include "test_helpers.h"
#include "test_platform.h"

namespace vren::test {
namespace {

const std::string kCall = "VRENMESS.EXE \\GFX\\\r\n" + appendErrorLevel("C:\\STATUS.TXT");

// A demo key script without its screenshots.
std::string withoutShots(const std::string& keys) {
    return std::regex_replace(keys, std::regex("\\{SHOT [^}]*\\}"), "");
}

// Every file of a folder with its size, for "nothing left behind".
std::set<std::string> listing(const std::filesystem::path& folder) {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto name = entry.path().lexically_relative(folder).string();
        out.insert(entry.is_regular_file() ? name + " " + std::to_string(entry.file_size()) : name + "/");
    }
    return out;
}

class DosBridge : public BridgeDrive {
protected:
    void SetUp() override { std::filesystem::copy_file(VREN_DOS_PROGRAM_FILE, drive.path("VRENMESS.EXE")); }

    // The ERRORLEVELs the batch file noted, one a line.
    std::string statuses() {
        std::string text = drive.read("STATUS.TXT");
        std::filesystem::remove(drive.path("STATUS.TXT"));
        std::erase(text, '\r');
        return text;
    }

    // A direct headless run of `keys` on a fresh sample drive.
    void directRun(TempDrive& direct, const std::string& keys) {
        copySampleDrive(direct);
        const BinaryRun run = runVrenmess(direct, {.keys = keys, .clock = kClock});
        ASSERT_EQ(run.status, 0) << run.errors;
    }
};

TEST_F(DosBridge, AReplyComesBackWithStatusZeroAndTheSameMessage) {
    BridgeProcess bridge(drive.root(), headless(kReplyKeys));
    ASSERT_NE(bridge.firstLine().find("waiting for the calls of VRENMESS.EXE"), std::string::npos) << bridge.firstLine();
    const auto before = listing(drive.root());
    ASSERT_EQ(runDosbox(drive.root(), work.root(), "@echo off\r\n" + kCall), 0);
    EXPECT_EQ(statuses(), "0\n");
    EXPECT_NE(callLine(bridge).find("C:\\  vrenmess \\GFX\\  status 0"), std::string::npos);
    TempDrive direct;
    directRun(direct, kReplyKeys);
    EXPECT_EQ(drive.read("VREN/VREN-OUT.DAT"), direct.read("VREN/VREN-OUT.DAT"));
    EXPECT_FALSE(drive.exists("VRENMESS.XCH"));
    auto after = listing(drive.root());
    after.erase("VREN/VREN-OUT.DAT 1526");
    EXPECT_EQ(after, before);
}

TEST_F(DosBridge, ANewGameWritesItsThreeRecordsAsADirectRunDoes) {
    const std::filesystem::path scenario =
        std::filesystem::path(SAMPLE_DRIVE).parent_path() / "sample-drive-scenarios/newgame/VREN-IN.DAT";
    const std::string keys = withoutShots(readWholeFile(std::filesystem::path(SOURCE_DIR) / "assets/demo/newgame.keys"));
    drive.write("VREN/VREN-IN.DAT", readWholeFile(scenario));
    BridgeProcess bridge(drive.root(), headless(keys));
    ASSERT_EQ(runDosbox(drive.root(), work.root(), "@echo off\r\n" + kCall), 0);
    EXPECT_EQ(statuses(), "0\n");
    TempDrive direct;
    copySampleDrive(direct);
    direct.write("VREN/VREN-IN.DAT", readWholeFile(scenario));
    const BinaryRun run = runVrenmess(direct, {.keys = keys, .clock = kClock});
    ASSERT_EQ(run.status, 0) << run.errors;
    for (const char* record : {"VREN/VREN-OUT.DAT", "VREN/VREN-IN.DAT", "VREN/VREN-CFG.DAT"}) {
        SCOPED_TRACE(record);
        EXPECT_EQ(drive.read(record), direct.read(record));
    }
}

TEST_F(DosBridge, AFailureStopIs255AndTwoCallsInOneSessionEachGetTheirOwn) {
    BridgeProcess bridge(drive.root(), headless(kReplyKeys));
    // The second call finds a backdrop band gone, deleted from DOS.
    ASSERT_EQ(runDosbox(drive.root(), work.root(), "@echo off\r\n" + kCall + "del C:\\GFX\\COMPOSER.003\r\n" + kCall), 0);
    EXPECT_EQ(statuses(), "0\n255\n");
    EXPECT_NE(callLine(bridge).find("status 0"), std::string::npos);
    EXPECT_NE(callLine(bridge).find("status 255"), std::string::npos);
    EXPECT_FALSE(drive.exists("VRENMESS.XCH"));
}

TEST_F(DosBridge, WithoutABridgeTheCallEndsWith255InSecondsAndLeavesNothing) {
    const auto before = listing(drive.root());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(runDosbox(drive.root(), work.root(), "@echo off\r\n" + kCall), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(statuses(), "255\n");
    EXPECT_LT(took, std::chrono::seconds(15));
    EXPECT_EQ(listing(drive.root()), before);
}

TEST_F(DosBridge, TheIdleBridgeUsesNoProcessorWhileTheDriveIsBusy) {
    BridgeProcess bridge(drive.root(), headless(kReplyKeys));
    const long before = bridge.cpuTicks();
    // Files come and go in the folder the bridge watches; none is a call.
    std::string batch = "@echo off\r\n";
    for (int i = 0; i < 20; ++i) batch += "echo " + std::to_string(i) + ">C:\\NOTE.TXT\r\ndel C:\\NOTE.TXT\r\n";
    ASSERT_EQ(runDosbox(drive.root(), work.root(), batch), 0);
    EXPECT_LE(bridge.cpuTicks() - before, 2);  // clock ticks: 20 ms at most
}

TEST_F(DosBridge, CtrlCEndsTheBridge) {
    BridgeProcess bridge(drive.root(), headless(kReplyKeys));
    EXPECT_EQ(bridge.interrupt(), 0);
    EXPECT_EQ(bridge.nextLine(), "vrenmess: bridge ended");
}

}  // namespace
}  // namespace vren::test
