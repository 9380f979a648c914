// vren-records init: a drive laid from the sample is one the check finds no
// problem on and a run sends a message from; a directory that holds
// anything is refused and left as it is, and a failed init leaves nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/config_file.h"
#include "core/handover_record.h"
#include "drive_check.h"
#include "drive_init.h"
#include "run_binary.h"
#include "test_platform.h"

namespace vren::test {
namespace {

namespace fs = std::filesystem;

// Runs the vren-records program through the shell and, where a test needs the details, calls the
// records library in-process. `records` sends the program's output to a file in a TempDrive and
// hands back the exit code with that text. The tests follow a drive from its creation through the
// check to a vrenmess run, then try targets and a sample that init must refuse. Paths given to
// init lie inside a scratch drive, so the output file sits beside the target and never in it.
const fs::path kTool = fs::path(VRENMESS_BIN).parent_path() / "vren-records";
const fs::path kSample = SAMPLE_DRIVE;

struct ToolRun {
    int status;
    std::string output;
};

// vren-records with `arguments`, standard output and error together.
ToolRun records(const std::string& arguments, const TempDrive& scratch) {
    // The order of the redirections matters: standard error is pointed at standard output after
    // that already goes to the file, so both end up in out.txt. Each call overwrites the text of
    // the one before.
    const std::string line = kTool.string() + " " + arguments + " >" + scratch.path("out.txt").string() + " 2>&1";
    const int status = std::system(line.c_str());
    // std::system gives a wait status, not an exit code: on Linux an exit with 2 comes back as
    // 512. A tool ended by a signal has no exit code and yields -1, which matches no expected
    // status.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, scratch.read("out.txt")};
}

TEST(DriveInit, LaysADriveTheCheckPassesAndARunSendsFrom) {
    TempDrive scratch;
    const fs::path drive = scratch.path("new/drive");  // parents made too
    const ToolRun init = records("init " + drive.string(), scratch);
    ASSERT_EQ(init.status, 0) << init.output;
    EXPECT_NE(init.output.find("\\VREN\\VREN-CFG.DAT"), std::string::npos) << init.output;

    const records::DriveReport report = records::checkDrive(drive, "\\GFX\\");
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(report.problems.empty()) << records::problemLine(report.problems.front());
    for (const char* file : {"GFX/COMPOSER.001", "GFX/COMPOSER.004", "VREN/CHARS.SET", "VREN/FACES/NPY.FCE",
                             "VREN/FACES/NPH.FCE"}) {
        std::ifstream a(kSample / file, std::ios::binary), b(drive / file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}))
            << file;
    }
    EXPECT_FALSE(fs::exists(drive / "VREN/FACES/MARGOT.FCE")) << "only the stock faces";
    std::ifstream config(drive / "VREN/VREN-CFG.DAT", std::ios::binary);
    // Compares the whole file, so a record too many, a missing one or another order fails as well.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(config), {}),
              configRecordBytes('A', "MARGOT") + configRecordBytes('P', "\\VREN\\FACES\\") +
                  configRecordBytes('R', "NDESMOND") +
                  configRecordBytes('E', "NVRENNET QWK       V01PKZIP   PKUNZIP VREN NETWORK HUB"));

    // The new game: DESMOND and VRENNET chosen, a line written and sent.
    TempDrive run;
    // fs::remove takes away a directory only if it is empty, so this must come before anything is
    // written to `run`. The rename then moves the new drive into its place, and `drive` no longer
    // exists.
    fs::remove(run.root());
    fs::rename(drive, run.root());
    const BinaryRun sent = runVrenmess(run, {.keys = "{ENTER}{ENTER}HELLO DESMOND{ENTER}{F2}Y{ENTER}"});
    EXPECT_EQ(sent.status, 0) << sent.output << sent.errors;
    ASSERT_TRUE(run.exists("VREN/VREN-OUT.DAT"));
    EXPECT_NE(run.read("VREN/VREN-OUT.DAT").find("MARGOT:DESMOND:"), std::string::npos);
    HandoverRecord handover;
    handover.bytes = run.read("VREN/VREN-IN.DAT");
    // V01 is the text that stands in the E record compared above.
    EXPECT_EQ(handover.get(HandoverRecord::kBoardC), "V01") << "the board's C column written back";
}

TEST(DriveInit, ADirectoryThatHoldsAnythingIsRefusedAndLeftAsItIs) {
    TempDrive scratch;
    scratch.write("taken/notes.txt", "mine");
    scratch.makeDirectory("hidden/.git");
    scratch.write("a-file", "x");
    // A directory with a file, one whose sole entry is hidden, and a plain file in place of a
    // directory.
    for (const char* target : {"taken", "hidden", "a-file"}) {
        const ToolRun refused = records(std::string("init ") + scratch.path(target).string(), scratch);
        EXPECT_EQ(refused.status, 1) << target;
        EXPECT_NE(refused.output.find(scratch.path(target).string() + ": not "), std::string::npos) << refused.output;
    }
    EXPECT_EQ(scratch.read("taken/notes.txt"), "mine");
    EXPECT_FALSE(scratch.exists("taken/GFX"));
    EXPECT_FALSE(scratch.exists("hidden/GFX"));
    // A wrong number of arguments exits with 2, a refused target with 1.
    EXPECT_EQ(records("init", scratch).status, 2);
    EXPECT_EQ(records("init a b", scratch).status, 2);
}

// A sample that lacks a file: nothing stays behind, an empty directory
// that was there stays empty.
TEST(DriveInit, AFailedInitLeavesNothing) {
    TempDrive scratch, broken;
    fs::copy(kSample, broken.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(broken.path("VREN/FACES/NPH.FCE"));
    // The scenario still comes from the real sample's neighbour, so the removed face is the one
    // difference from a complete sample.
    const records::SamplePlace sample{broken.root(), kSample.parent_path() / "sample-drive-scenarios/newgame"};
    EXPECT_THROW(records::initDrive(scratch.path("made"), sample), std::runtime_error);
    EXPECT_FALSE(fs::exists(scratch.path("made")));
    // Unlike "made", this directory was there before the call, so cleaning up must empty it
    // without removing it.
    scratch.makeDirectory("there");
    EXPECT_THROW(records::initDrive(scratch.path("there"), sample), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(scratch.path("there")));
    EXPECT_TRUE(fs::is_empty(scratch.path("there")));
}

}  // namespace
}  // namespace vren::test
