// The man pages' examples, run as a reader would type them: vren-records(1)'s
// fresh drive gives a drive the check finds no problem on.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/config_file.h"
#include "test_platform.h"

namespace vren::test {
namespace {

const std::filesystem::path kSource = SOURCE_DIR;
const std::filesystem::path kPrograms = std::filesystem::path(VRENMESS_BIN).parent_path();

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text as man shows it, for the escapes the examples use.
std::string unescaped(std::string text) {
    const std::pair<std::string, std::string> escapes[] = {{"\\(aq", "'"}, {"\\-", "-"}, {"\\e", "\\"}};
    for (const auto& [roff, plain] : escapes) {
        for (std::size_t at = text.find(roff); at != std::string::npos; at = text.find(roff, at + plain.size())) {
            text.replace(at, roff.size(), plain);
        }
    }
    return text;
}

// The first example block (between .nf and .fi) of the page's EXAMPLES.
std::string firstExample(const std::filesystem::path& page) {
    const std::string text = fileText(page);
    const std::size_t section = text.find("\n.SH EXAMPLES\n");
    const std::size_t start = text.find("\n.nf\n", section);
    const std::size_t end = text.find("\n.fi\n", start);
    if (section == std::string::npos || start == std::string::npos || end == std::string::npos) return {};
    return unescaped(text.substr(start + 5, end - start - 4));
}

TEST(ManPageExamples, TheFreshDriveOfVrenRecordsHasNoProblem) {
    const std::string script = firstExample(kSource / "packaging/vren-records.1");
    ASSERT_NE(script.find("vren-records init drive"), std::string::npos) << script;
    TempDrive place;
    place.write("example.sh", "set -euo pipefail\n" + script);
    const std::string line = "cd " + place.root().string() + " && PATH=" + kPrograms.string() +
                             ":$PATH bash example.sh >out.txt 2>&1 </dev/null";
    const int status = std::system(line.c_str());
    const std::string output = place.read("out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << script << output;
    EXPECT_NE(output.find("No problems: a run on drive would meet none."), std::string::npos) << output;
    EXPECT_EQ(place.read("drive/VREN/VREN-CFG.DAT").substr(0, 80), configRecordBytes('A', "OLGA PETROVA"));
}

}  // namespace
}  // namespace vren::test
