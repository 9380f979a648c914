// The README's examples, run as a reader would run them from the project's
// folder: on a copy of the sample drive, which they leave untouched.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/config_file.h"
#include "core/handover_record.h"
#include "test_platform.h"
#include "test_helpers.h"

namespace vren::test {
namespace {

// Cuts the shell block out of the README, runs it with bash in a temporary folder, and checks both
// what it printed and the drive it made. The folder imitates the project's own through a link
// named build, and TMPDIR points inside it so that the new drive can be found afterwards. The
// sample drive's files are read before and after the run to show that they did not change.
const std::filesystem::path kSource = SOURCE_DIR;
const std::filesystem::path kSample = SAMPLE_DRIVE;

// The shell block of the README's "## Examples" section.
std::string examplesScript() {
    const std::string readme = readWholeFile(kSource / "README.md");
    const std::size_t section = readme.find("\n## Examples\n");
    if (section == std::string::npos) return {};
    // A search that starts at npos finds nothing, so both positions can be checked together
    // afterwards.
    const std::size_t start = readme.find("```sh\n", section);
    const std::size_t end = readme.find("\n```\n", start);
    if (start == std::string::npos || end == std::string::npos) return {};
    // The opening fence is 6 characters long, and the newline before the closing one is kept. With
    // start 100 and end 150 the script is the 45 characters from 106 to 150.
    return readme.substr(start + 6, end - start - 5);
}

TEST(ReadmeExamples, WorkOnACopyOfTheSampleDrive) {
    const std::string script = examplesScript();
    ASSERT_FALSE(script.empty()) << "no shell block under ## Examples";
    TempDrive place;  // the reader's folder; "build" is the real build folder
    // The link leads to the real sample drive, so an example that wrote to it would show in the
    // comparison with `before`.
    std::filesystem::create_directory_symlink(kSample.parent_path(), place.path("build"));
    place.makeDirectory("tmp");
    // With these options an example that fails unhandled ends the script with an error. The one
    // that prints "status 1" must therefore catch its own failure.
    place.write("examples.sh", "set -euo pipefail\n" + script);
    const std::string before =
        readWholeFile(kSample / "VREN/VREN-CFG.DAT") + readWholeFile(kSample / "VREN/VREN-IN.DAT");

    const std::string keys = (kSource / "assets/demo/reply.keys").string();
    // The settings stand before bash, so the programs the script starts inherit them.
    const std::string line = "cd " + place.root().string() + " && TMPDIR=" + place.path("tmp").string() +
                             " VREN_DISPLAY=headless VREN_CLOCK=1993-12-24T14:05:09 VREN_KEYS=" + keys +
                             " bash examples.sh >out.txt 2>&1 </dev/null";
    const int status = std::system(line.c_str());
    const std::string output = place.read("out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("No problems: a run on "), std::string::npos) << output;
    EXPECT_NE(output.find("addresseeName  = DESMOND"), std::string::npos) << output;
    EXPECT_NE(output.find("VIKTOR.FCE): File not found"), std::string::npos) << output;
    EXPECT_NE(output.find("status 1"), std::string::npos) << output;

    std::filesystem::path drive;
    // Expects one entry in tmp; of several, the last one listed would be taken.
    for (const auto& entry : std::filesystem::directory_iterator(place.path("tmp"))) drive = entry.path();
    ASSERT_FALSE(drive.empty()) << "the examples made no drive";
    const std::string config = readWholeFile(drive / "VREN/VREN-CFG.DAT");
    // Searched for anywhere in the file, so the order of the records does not matter.
    EXPECT_NE(config.find(configRecordBytes('R', "NOLGA PETROVA")), std::string::npos) << "the player added";
    EXPECT_NE(config.find(configRecordBytes('R', "NIVAN PETROV")), std::string::npos) << "and the one written back";
    HandoverRecord handover;
    handover.bytes = readWholeFile(drive / "VREN/VREN-IN.DAT");
    EXPECT_TRUE(asksForNewGame(handover));
    EXPECT_EQ(readWholeFile(kSample / "VREN/VREN-CFG.DAT") + readWholeFile(kSample / "VREN/VREN-IN.DAT"), before);
    EXPECT_FALSE(std::filesystem::exists(kSample / "VREN/VREN-OUT.DAT")) << "the sample drive got a message";
}

}  // namespace
}  // namespace vren::test
