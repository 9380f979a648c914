// scripts/demo.sh on a build directory of its own: it says whether the run
// sent a message, from the run's status and from whether the outgoing file
// changed, and shows what was sent through vren-records dump.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "run_binary.h"
#include "test_helpers.h"
#include "test_platform.h"

namespace vren::test {
namespace {

// Runs scripts/demo.sh through the shell on a throwaway build directory, with typed keys supplied
// from a file, and judges each run by its exit status, its printed text or the outgoing file. The
// fixture links the real programs and copies the sample drive; demo() writes the keys, runs the
// script and hands back a DemoRun. Calls of demo() within one test share `build`, so a case that
// needs an untouched drive has to restore it first.
const std::filesystem::path kBuild = std::filesystem::path(SAMPLE_DRIVE).parent_path();

// The status is the exit code, or -1 when the shell did not end normally, a value no exit code
// from 0 to 255 can equal. The output holds stdout and stderr together, so error messages are
// searched like the rest.
struct DemoRun {
    int status;
    std::string output;
};

class DemoScript : public ::testing::Test {
protected:
    // A build directory whose programs are the real ones and whose sample
    // drive is a copy a case may change.
    void SetUp() override {
        // The links lead to the real directories: writing or deleting below them would change the
        // real build, so a case may alter only the copied drive.
        std::filesystem::create_directory_symlink(kBuild / "bin", build.path("bin"));
        std::filesystem::create_directory_symlink(kBuild / "sample-drive-scenarios",
                                                  build.path("sample-drive-scenarios"));
        build.makeDirectory("sample-drive");
        std::filesystem::copy(SAMPLE_DRIVE, build.path("sample-drive"), std::filesystem::copy_options::recursive);
    }
    DemoRun demo(const std::string& scenario, const std::string& keys, const std::string& environment = "") {
        build.write("demo.keys", keys);
        // `environment` stands before the fixed settings, and of two assignments to one name the
        // shell keeps the later: a caller can add variables but not replace the display, clock or
        // keys. A program that reads stdin meets its end at once instead of waiting.
        const std::string line = environment + " VREN_DISPLAY=headless VREN_CLOCK=1993-12-24T14:05:09 VREN_KEYS=" +
                                 build.path("demo.keys").string() + " " + SOURCE_DIR "/scripts/demo.sh " +
                                 build.root().string() + " " + scenario + " >" + build.path("out.txt").string() +
                                 " 2>&1 </dev/null";
        const int status = std::system(line.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, build.read("out.txt")};
    }
    TempDrive build;
};

TEST_F(DemoScript, SaysWhetherAMessageWasSent) {
    const struct {
        const char* name;
        const char* scenario;
        std::string keys;
        // Left empty where the case runs on the drive as copied.
        std::function<void(const TempDrive&)> plant;
        int status;
        std::vector<std::string> says;
        // The searches heed case, so "A message was sent" is not found inside "No message was
        // sent" and the two outcomes stay apart.
        std::vector<std::string> neverSays;
    } cases[] = {
        {"an accepted reply", "reply", "Desmond,{ENTER}No truce.{F2}Y{ENTER}", {}, 0,
         {"A message was sent", "addresseeName  = DESMOND", "bodyLine = No truce."},
         {"No message was sent"}},
        {"a quit without sending", "reply", "Not this one.{ESC}Y", {}, 0,
         {"No message was sent: the run ended without accepting one"}, {"A message was sent", "outgoingText"}},
        {"a quit that leaves an older message alone", "reply", "{ESC}Y",
         [](const TempDrive& b) { b.write("sample-drive/VREN/VREN-OUT.DAT", std::string(1526, 'x')); }, 0,
         {"No message was sent"}, {"A message was sent"}},
        {"a failed run", "reply", "{ENTER}",
         [](const TempDrive& b) { std::filesystem::remove(b.path("sample-drive/VREN/CHARS.SET")); }, 255,
         {"No message was sent: the run failed"}, {"A message was sent"}},
        {"a new game left in the board list", "newgame", "{ENTER}{ESC}", {}, 0, {"No message was sent"},
         {"The new game was set up", "A message was sent"}},
        {"a new game set up and its first message sent", "newgame", "{ENTER}{ENTER}Hello.{F2}Y{ENTER}", {}, 0,
         {"The new game was set up", "packetFileName = VRENNET.QWK", "A message was sent", "bodyLine = Hello."},
         {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        using std::filesystem::copy_options;
        // Undoes what the case before planted. The copy brings back a deleted CHARS.SET but
        // removes no extra file, so the outgoing file is deleted separately; remove() accepts that
        // there may be none.
        std::filesystem::copy(SAMPLE_DRIVE, build.path("sample-drive"),
                              copy_options::recursive | copy_options::overwrite_existing);
        std::filesystem::remove(build.path("sample-drive/VREN/VREN-OUT.DAT"));
        // Planting has to follow the restore, which would wipe it out.
        if (k.plant) k.plant(build);
        const DemoRun r = demo(k.scenario, k.keys);
        EXPECT_EQ(r.status, k.status) << r.output;
        for (const std::string& text : k.says) EXPECT_NE(r.output.find(text), std::string::npos) << text;
        for (const std::string& text : k.neverSays) EXPECT_EQ(r.output.find(text), std::string::npos) << text;
        if (HasFailure()) ADD_FAILURE() << r.output;
    }
}

// A run that ran out and left a draft on the demo's drive changes nothing a
// demo sends: its key script's run neither offers nor keeps drafts.
TEST_F(DemoScript, TheDemoAfterALeftDraftSendsWhatItAlwaysSends) {
    TempDrive state;
    const std::string withState = "XDG_STATE_HOME=" + state.root().string();
    const std::string keys = readWholeFile(std::filesystem::path(SOURCE_DIR) / "assets/demo/reply.keys");
    const DemoRun clean = demo("reply", keys, withState);
    ASSERT_EQ(clean.status, 0) << clean.output;
    // Read before the next run, which works in the same build directory. The first and third runs
    // get the same keys and clock, so their files can be compared byte for byte.
    const std::string sent = build.read("demo-drive/VREN/VREN-OUT.DAT");
    // Only this run turns drafts on; its keys stop in mid-line, with none to send or quit.
    const DemoRun ranOut = demo("reply", "Half a line", withState + " VREN_DRAFTS=on");
    EXPECT_NE(ranOut.output.find("No message was sent"), std::string::npos) << ranOut.output;
    // Without a draft the third run would prove nothing, so the test stops here. A missing folder
    // fails it too, since is_empty() then throws.
    ASSERT_FALSE(std::filesystem::is_empty(state.path("vrenmess"))) << "a draft left";
    const DemoRun again = demo("reply", keys, withState);
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("A message was sent"), std::string::npos) << again.output;
    EXPECT_EQ(build.read("demo-drive/VREN/VREN-OUT.DAT"), sent) << "the same bytes as after a clean run";
}

}  // namespace
}  // namespace vren::test
