// vren-records, run as the build runs it: text sources in, record files out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/config_file.h"
#include "core/handover_record.h"
#include "test_platform.h"

namespace vren::test {
namespace {

const std::filesystem::path kTool = std::filesystem::path(VRENMESS_BIN).parent_path() / "vren-records";

struct ToolRun {
    int status;
    std::string errors;
};

class VrenRecords : public ::testing::Test {
protected:
    ToolRun run(const std::string& command, std::string_view source) {
        drive.write("source.txt", source);
        const std::string line = kTool.string() + " " + command + " " + drive.path("source.txt").string() + " " +
                                 drive.path("out/RECORD.DAT").string() + " 2>" + drive.path("errors.txt").string();
        const int status = std::system(line.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, drive.read("errors.txt")};
    }
    std::string output() { return drive.read("out/RECORD.DAT"); }
    TempDrive drive;
};

TEST_F(VrenRecords, AConfigSourceGivesOneRecordPerLine) {
    const ToolRun r = run("config",
                          "# a comment\n"
                          "AMARGOT\n"
                          "\n"
                          "CNRENÉE                    RENEE\r\n"
                          "P\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(output(), configRecordBytes('A', "MARGOT") +
                            configRecordBytes('C', "NREN\x90" "E                    RENEE") +
                            configRecordBytes('P', ""));
}

TEST_F(VrenRecords, AHandoverSourceSetsNamedFieldsOverBlanks) {
    const ToolRun r = run("handover",
                          "packetFileName = VRENNET.QWK\n"
                          "gameName = \"  SPACED  \"\n"
                          "messageText = A:B:\n"
                          "messageText += VRENMESS={body}:STOP\n"
                          "bodyLine = FIRST\n"
                          "bodyLine = \n"
                          "bodyLine = LAST  \n"
                          "boardC = V01\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    HandoverRecord expected;
    expected.bytes.assign(HandoverRecord::kLength, ' ');
    expected.set(HandoverRecord::kPacketFileName, "VRENNET.QWK");
    expected.set(HandoverRecord::kGameName, "  SPACED  ");
    expected.set(HandoverRecord::kMessageText, "A:B:VRENMESS=FIRST" + std::string(65 + 70, ' ') + "LAST:STOP");
    expected.set(HandoverRecord::kBoardC, "V01");
    EXPECT_EQ(output(), expected.bytes);
}

TEST_F(VrenRecords, FaultsInASourceNameTheirLine) {
    const struct {
        const char* name;
        const char* command;
        std::string source;
        const char* where;
    } cases[] = {
        {"a config text of 80", "config", "# x\nA" + std::string(80, 'x') + "\n", ":2: "},
        {"a character outside the PC set", "config", "A\xE2\x82\xAC\n", ":1: "},
        {"an unknown field", "handover", "gameName = X\npacketName = Y\n", ":2: "},
        {"no equals sign", "handover", "gameName X\n", ":1: "},
        {"a field too long", "handover", "boardC = ABCD\n", ":1: "},
        {"a body line too long", "handover", "bodyLine = " + std::string(71, 'x') + "\n", ":1: "},
    };
    for (const auto& k : cases) {
        const ToolRun r = run(k.command, k.source);
        EXPECT_EQ(r.status, 1) << k.name;
        EXPECT_NE(r.errors.find(std::string("source.txt") + k.where), std::string::npos) << k.name << ": " << r.errors;
    }
}

TEST_F(VrenRecords, TheSampleReplyHoldsAMessageInTheOutgoingLayout) {
    std::ifstream in(std::filesystem::path(SOURCE_DIR) / "assets/records/reply.txt", std::ios::binary);
    const ToolRun r = run("handover", std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_EQ(r.status, 0) << r.errors;
    HandoverRecord record;
    record.bytes = output();
    std::string text = record.messageText();
    text.erase(text.find_last_not_of(' ') + 1);
    std::vector<std::string> fields(1);
    for (char ch : text) {
        if (ch == ':') {
            fields.emplace_back();
        } else {
            fields.back() += ch;
        }
    }
    ASSERT_EQ(fields.size(), 17u) << text;
    EXPECT_EQ(fields[6], "MESS=1");
    EXPECT_TRUE(fields[15].starts_with("VRENMESS=")) << fields[15];
    EXPECT_EQ(fields[16], "STOP");
    EXPECT_LE(fields[15].size() - 9, 1330u) << "the body fits the 19 quoted lines";
}

}  // namespace
}  // namespace vren::test
