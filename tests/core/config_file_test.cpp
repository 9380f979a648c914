/*
 * Checks the reading and writing of the configuration file, a run of 80-byte records that each
 * start with a kind letter. The tests put bytes on a temporary drive, let the core functions read
 * or change them through one composer, and compare the file or the composer's fields with the
 * result. The composer holds the records it has read, so it matters how a test changes the file:
 * writeConfig stands for a fresh start, a bare drive write for another program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/config_file.h"
#include "test_composer.h"

namespace vren::test {
namespace {

// One record per kind letter + text, each made 80 bytes.
std::string records(std::initializer_list<std::string> lines) {
    std::string out;
    // The first character becomes the kind and the rest the text. An entry must not be empty, as
    // substr(1) throws on an empty string.
    for (const std::string& line : lines) out += configRecordBytes(line[0], line.substr(1));
    return out;
}

class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override { t.tp.drive.makeDirectory("VREN"); }
    // The file as the next run finds it: the composer forgets what it read.
    void writeConfig(std::string_view bytes) {
        t.tp.drive.write("VREN/VREN-CFG.DAT", bytes);
        // Without this, a second writeConfig in one test would go unseen, since the passes would
        // still run over the records held from the earlier bytes.
        t.c.configRecords.reset();
    }
    std::string config() { return t.tp.drive.read("VREN/VREN-CFG.DAT"); }
    // The records the run holds, as the file's bytes.
    std::string held() {
        std::string bytes;
        forEachConfigRecord(t.c, [&](int, const ConfigRecord& r) {
            bytes += configRecordBytes(r.kind, r.text);
            return true;
        });
        return bytes;
    }
    TestComposer t;
};

TEST(RecordCount, RoundsToTheNearestWholeRecordAHalfToTheEvenOne) {
    // The halves are the cases to watch: 40 / 80 = 0.5 gives 0, 120 / 80 = 1.5 gives 2, 200 / 80 =
    // 2.5 gives 2 and 280 / 80 = 3.5 gives 4.
    const struct {
        std::int64_t lengthBytes;
        int count;
    } cases[] = {{0, 0}, {39, 0}, {40, 0}, {41, 1}, {80, 1}, {119, 1}, {120, 2}, {160, 2},
                 {200, 2}, {201, 3}, {280, 4}, {281, 4}, {8000, 100}};
    for (const auto& k : cases) EXPECT_EQ(recordCount(k.lengthBytes, 80), k.count) << k.lengthBytes << " bytes";
    EXPECT_EQ(recordCount(1676 + 838, 1676), 2) << "a half goes to the even count";
    EXPECT_EQ(recordCount(3 * 1676 + 838, 1676), 4);
}

TEST_F(ConfigFile, ReadsEveryRecordInOrderAndAPartialOneWithZeroBytes) {
    writeConfig(records({"Afirst", "Rsecond"}) + "Cthird");  // 166 bytes: 2 records, the 6 over are dropped
    std::vector<std::pair<int, std::string>> seen;
    forEachConfigRecord(t.c, [&](int n, const ConfigRecord& r) {
        seen.emplace_back(n, std::string(1, r.kind) + r.text.substr(0, 6));
        EXPECT_EQ(r.text.size(), 79u);
        return true;
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(1, std::string("Afirst ")));
    EXPECT_EQ(seen[1], std::make_pair(2, std::string("Rsecond")));

    writeConfig(records({"Afirst"}) + "Cthird" + std::string(40, 'x'));  // 126 bytes: 2 records, the second short
    std::string partial;
    forEachConfigRecord(t.c, [&](int n, const ConfigRecord& r) {
        if (n == 2) partial = std::string(1, r.kind) + r.text;
        return true;
    });
    // The second record has 6 + 40 = 46 bytes in the file, and the missing 34 come as NULs, not as
    // the blanks that a written record is padded with.
    EXPECT_EQ(partial, "Cthird" + std::string(40, 'x') + std::string(34, '\0'));
}

TEST_F(ConfigFile, AVisitThatSaysStopEndsThePassAndTheFileIsClosed) {
    writeConfig(records({"Aone", "Atwo", "Athree"}));
    int visits = 0;
    // The first visit returns 1 < 2 and goes on, the second 2 < 2 and stops, so the third record
    // is not visited.
    forEachConfigRecord(t.c, [&](int, const ConfigRecord&) { return ++visits < 2; });
    EXPECT_EQ(visits, 2);
    // Closed: another open of the same file is not refused.
    RecordFile again(t.tp.files, ConfigRecord::kPath, 80);
    EXPECT_EQ(again.length(), 240);
}

TEST_F(ConfigFile, AMissingFileIsCreatedEmptyAndHasNoRecords) {
    int visits = 0;
    forEachConfigRecord(t.c, [&](int, const ConfigRecord&) { return ++visits, true; });
    EXPECT_EQ(visits, 0);
    EXPECT_TRUE(t.tp.drive.exists("VREN/VREN-CFG.DAT"));
    t.c.faceDirectory = "\\KEPT\\";
    readFaceDirectory(t.c);
    EXPECT_EQ(t.c.faceDirectory, "\\KEPT\\");
    EXPECT_TRUE(loadFaceList(t.c).empty());
}

TEST_F(ConfigFile, OwnPlayerNameComesFromTheFirstOwnPlayerRecord) {
    // The name is 25 characters long: "MARGOT DE VRIES" is 15 and keeps 10 blanks, while "tail"
    // and the Y stand past the field and are cut.
    const struct {
        const char* name;
        std::string file;
        std::string expected;
    } cases[] = {
        {"two records, the first wins", records({"Lsetting", "AMARGOT DE VRIES          tail", "ADESMOND"}),
         "MARGOT DE VRIES          "},
        {"a name that fills the field", records({"A" + std::string(25, 'X') + "Y"}), std::string(25, 'X')},
        {"none at all", records({"RNVIKTOR", "Cnothing"}), std::string(25, ' ')},
        {"an empty file", "", std::string(25, ' ')},
        {"a small letter is another kind", records({"aLOWER", "ARIGHT"}), "RIGHT" + std::string(20, ' ')},
    };
    for (const auto& k : cases) {
        writeConfig(k.file);
        // The old value must not survive: with no A record the load stores 25 blanks, unlike the
        // face directory, which keeps its value.
        t.c.ownPlayerName = "stale";
        loadOwnPlayerName(t.c);
        EXPECT_EQ(t.c.ownPlayerName, k.expected) << k.name;
    }
}

TEST_F(ConfigFile, TheLastFaceDirectoryRecordCountsWithoutItsTrailingBlanks) {
    writeConfig(records({"P\\OLD\\", "Cother", "P  \\VREN\\FACES\\   ", "Lsetting"}));
    readFaceDirectory(t.c);
    EXPECT_EQ(t.c.faceDirectory, "  \\VREN\\FACES\\") << "leading blanks stay";
}

TEST_F(ConfigFile, TheFaceListHoldsTheFirst110FaceRecordsInForce) {
    // Neither of these may take a place in the list: the first is a face record marked Y for
    // deleted, the second is of kind R.
    std::string file = records({"CYDELETED                  GONE    ", "RNNOT A FACE               CODE    "});
    // 112 is two over the limit, so PLAYER 111 and PLAYER 112 must be left out. Each text is the
    // mark N, the name in 25 characters and then the code, which comes back padded to 8.
    for (int i = 1; i <= 112; ++i) {
        const std::string name = "PLAYER " + std::to_string(i);
        file += configRecordBytes('C', "N" + name + std::string(25 - name.size(), ' ') + "F" + std::to_string(i));
    }
    file += records({"P\\AFTER\\"});  // the pass goes on to the end
    writeConfig(file);
    const std::vector<FaceEntry> list = loadFaceList(t.c);
    ASSERT_EQ(list.size(), 110u);
    EXPECT_EQ(list.front().name, "PLAYER 1" + std::string(17, ' '));
    EXPECT_EQ(list.front().code, "F1      ");
    EXPECT_EQ(list.back().name.substr(0, 10), "PLAYER 110");
    readFaceDirectory(t.c);
    EXPECT_EQ(t.c.faceDirectory, "\\AFTER\\");
}

TEST_F(ConfigFile, AddingAPlayerWritesRecordCountPlusOne) {
    addDirectoryRecord(t.c, "MARGOT");
    EXPECT_EQ(config(), configRecordBytes('R', "NMARGOT"));
    // 120 bytes count as 2 records: the new one is record 3, from byte 160.
    writeConfig(records({"Aown"}) + std::string(40, 'x'));
    addDirectoryRecord(t.c, "A NAME LONGER THAN TWENTY-FIVE");
    const std::string after = config();
    ASSERT_EQ(after.size(), 240u);
    // The half record keeps its 40 bytes and is not completed; the gap from byte 120 to 159 is
    // filled with NULs.
    EXPECT_EQ(after.substr(80, 40), std::string(40, 'x'));
    EXPECT_EQ(after.substr(120, 40), std::string(40, '\0'));
    EXPECT_EQ(after.substr(160), configRecordBytes('R', "NA NAME LONGER THAN TWENTY"));
}

TEST_F(ConfigFile, ChangingAndDeletingTouchOnlyTheirOwnRecord) {
    writeConfig(records({"Aown", "RNDESMOND                  kept only on delete", "Ltail"}));
    // Records count from 1, so this is bytes 80 to 159. The whole record is written anew, and what
    // stood behind the name gives way to blanks.
    changeDirectoryRecord(t.c, 2, "VIKTOR");
    EXPECT_EQ(config(), records({"Aown", "RNVIKTOR", "Ltail"}));

    writeConfig(records({"Aown", "XNDESMOND                  extra", "Ltail"}));
    markDirectoryRecordDeleted(t.c, 2);
    EXPECT_EQ(config(), records({"Aown", "RYDESMOND", "Ltail"})) << "kind R, mark Y, the old name, blanks";
}

// The run reads the file once. Its own directory writes keep what it holds
// as the file is; a file another program changed meanwhile is read again
// after the run's next write, which shows the change.
TEST_F(ConfigFile, WhatTheRunHoldsFollowsItsOwnWritesAndIsReadAgainAfterAnotherProgramsChange) {
    writeConfig(records({"Aown", "RNONE"}));
    EXPECT_EQ(held(), config());
    addDirectoryRecord(t.c, "TWO");
    changeDirectoryRecord(t.c, 2, "UNO");
    markDirectoryRecordDeleted(t.c, 3);
    EXPECT_EQ(held(), config()) << "the run's own writes";
    EXPECT_EQ(config(), records({"Aown", "RNUNO", "RYTWO"}));

    // This goes to the drive without the reset that writeConfig does, so the composer still holds
    // the three older records.
    t.tp.drive.write("VREN/VREN-CFG.DAT", config() + configRecordBytes('R', "NPEER"));  // another program
    EXPECT_NE(held(), config()) << "read once";
    changeDirectoryRecord(t.c, 2, "DOS");
    EXPECT_EQ(held(), config()) << "the peer's record, seen after the next write";
    EXPECT_EQ(config(), records({"Aown", "RNDOS", "RYTWO", "RNPEER"}));
}

// Another program rewrites a record in place, the file's length unchanged,
// after the run read the file: the run's next directory write reads the file
// again and leaves a record that changed meanwhile to that program.
TEST_F(ConfigFile, APeersRewriteInPlaceSurvivesTheRunsNextDirectoryWrite) {
    // In the first two cases the run aims at the record the peer changed, so its rename or delete
    // is dropped and RNOTTO stays. In the other two it aims elsewhere, and both changes end up in
    // the file.
    const struct {
        const char* write;
        std::function<void()> run;
        std::string after;
    } cases[] = {
        {"rename of the renamed record", [&] { changeDirectoryRecord(t.c, 3, "VIKTORA"); },
         records({"Aown", "RNDESMOND", "RNOTTO"})},
        {"delete of the renamed record", [&] { markDirectoryRecordDeleted(t.c, 3); },
         records({"Aown", "RNDESMOND", "RNOTTO"})},
        {"rename of another record", [&] { changeDirectoryRecord(t.c, 2, "DES"); },
         records({"Aown", "RNDES", "RNOTTO"})},
        {"add", [&] { addDirectoryRecord(t.c, "DAVE"); }, records({"Aown", "RNDESMOND", "RNOTTO", "RNDAVE"})},
    };
    for (const auto& k : cases) {
        writeConfig(records({"Aown", "RNDESMOND", "RNVIKTOR"}));
        // This check also makes the composer read the file before the peer's write. Without that
        // first read there would be no older state to find out of date.
        EXPECT_EQ(held(), config()) << k.write;
        t.tp.drive.write("VREN/VREN-CFG.DAT", records({"Aown", "RNDESMOND", "RNOTTO"}));  // the peer, in place
        k.run();
        EXPECT_EQ(config(), k.after) << k.write;
        EXPECT_EQ(held(), config()) << k.write << ": the run holds the peer's rename";
    }
}

TEST_F(ConfigFile, AFailedDirectoryWriteLeavesTheFileAsItWas) {
    const std::string before = records({"Aown", "RNDESMOND"});
    writeConfig(before);
    using std::filesystem::perms;
    std::filesystem::permissions(t.tp.drive.path("VREN/VREN-CFG.DAT"),
                                 perms::owner_read | perms::group_read | perms::others_read);
    EXPECT_EQ(expectFailure([&] { addDirectoryRecord(t.c, "VIKTOR"); }).text, "Path/File access error");
    // Record 2 exists, so the failure comes from the refused write and not from the number.
    EXPECT_EQ(expectFailure([&] { markDirectoryRecordDeleted(t.c, 2); }).text, "Path/File access error");
    EXPECT_EQ(config(), before);
}

}  // namespace
}  // namespace vren::test
