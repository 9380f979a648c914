/*
 * Checks the board list from a single record up to the choice on the screen. boardLine turns a
 * config record into a line of 62 characters, addBoardEntry collects such lines in a LoadedList,
 * and chooseBoard shows the boards of a config file on the drive and returns the line picked. The
 * first tests pass records in directly through asRecord. The later ones write a file and queue
 * their keys before each call, because chooseBoard throws KeyScriptEnded when the keys run out.
 */
#include <gtest/gtest.h>

#include "setup/board_list.h"
#include "core/config_file.h"
#include "setup_fixtures.h"

namespace vren::test {
namespace {

// The first byte is the record's kind and the rest its data. An empty string makes substr throw.
ConfigRecord asRecord(const std::string& bytes) { return {bytes[0], bytes.substr(1)}; }

struct LineCase {
    const char* name;
    std::string record;
    std::string expected;
};

// The columns are 8, 10, 3, 8, 8 and 20 wide with a blank between them: 57 + 5 = 62. In the
// description the first character becomes a capital if it is a letter and the other letters become
// small; bytes outside ASCII stay as they are.
TEST(BoardLine, ColumnsLineUpUnderTheHeader) {
    const LineCase cases[] = {
        {"all columns, mixed-case description",
         boardRecord('E', "FIDONET", "BLUEWAVE", "C12", "PKZIP", "PKUNZIP", "mIXED cASE Desc"),
         "FIDONET  BLUEWAVE   C12 PKZIP    PKUNZIP  Mixed case desc     "},
        {"a description starting with a digit keeps it", boardRecord('T', "B", "QWK", "", "", "", "1ST BBS IN TOWN"),
         "B        QWK" + std::string(30, ' ') + "1st bbs in town     "},
        {"a description starting with a blank keeps it", boardRecord('T', "B", "QWK", "", "", "", " ABC"),
         "B        QWK" + std::string(30, ' ') + " abc                "},
        {"full widths, nothing read after position 58",
         configRecord('E', "NABCDEFGH0123456789XYZpacker12unpack12abcdefghijklmnopqrstNOTREAD"),
         "ABCDEFGH 0123456789 XYZ packer12 unpack12 Abcdefghijklmnopqrst"},
        {"other characters keep their case", boardRecord('E', "x", "y", "", "", "", "\x84rger \x8E"),
         "x        y" + std::string(32, ' ') + "\x84rger \x8E             "},
    };
    for (const LineCase& k : cases) {
        const std::string line = boardLine(asRecord(k.record));
        EXPECT_EQ(line, k.expected) << k.name;
        EXPECT_EQ(line.size(), 62u) << k.name;
    }
}

// An entry needs kind E or T and the mark N at the start of its data; the marks Y and blank both
// keep a board out.
TEST(BoardEntries, OnlyBoardsInForceAreListedInFileOrder) {
    LoadedList list;
    const std::string records[] = {
        boardRecord('E', "ONE", "QWK", "", "", "", ""),
        boardRecord('T', "TWO", "QWK", "", "", "", ""),
        configRecord('E', "YDELETED"),
        configRecord('T', " BLANKMARK"),
        directoryRecord("NOT A BOARD"),
        configRecord('C', "NFACE"),
        boardRecord('E', "THREE", "QWK", "", "", "", ""),
    };
    // Record numbers and list slots count from 1, the array from 0. A slot keeps the number of its
    // record in the file, so THREE sits in slot 3 with number 7.
    for (int n = 1; n <= 7; ++n) addBoardEntry(list, n, asRecord(records[n - 1]));
    ASSERT_EQ(list.listCount, 3);
    EXPECT_EQ(list.listEntries[1].substr(0, 8), "ONE     ");
    EXPECT_EQ(list.listEntries[2].substr(0, 8), "TWO     ");
    EXPECT_EQ(list.listEntries[3].substr(0, 8), "THREE   ");
    EXPECT_EQ(std::string(list.listKinds.begin() + 1, list.listKinds.begin() + 4), "ETE");
    EXPECT_EQ(list.listRecordNumbers[3], 7);
}

TEST(BoardEntries, TheListHoldsAtMost100) {
    LoadedList list;
    bool more = true;
    int n = 0;
    // The bound of 120 ends the loop even if the list never reports that it is full.
    while (more && n < 120) {
        ++n;
        // The 100th board is stored and the same call returns false, so n stops at 100 and not at
        // 101.
        more = addBoardEntry(list, n, asRecord(boardRecord('T', "B" + std::to_string(n), "QWK", "", "", "", "")));
    }
    EXPECT_EQ(n, 100) << "reading stops once the list is full";
    EXPECT_EQ(list.listCount, 100);
    EXPECT_FALSE(addBoardEntry(list, 121, asRecord(boardRecord('T', "LATE", "QWK", "", "", "", ""))));
    EXPECT_EQ(list.listCount, 100);
}

}  // namespace
}  // namespace vren::test

namespace vren::test {
namespace {

class ChooseBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        paintBackdrop(t.screen());
        // Of these six records only 2, 4 and 6 are boards in force.
        writeConfig(t.tp.drive, {configRecord('A', "ME"), boardRecord('T', "LOCAL1", "QWK", "L1", "PKZIP", "PKUNZIP", "the local one"),
                                 directoryRecord("SOMEBODY"), boardRecord('E', "NATION", "BLUEWAVE", "N2", "ARJ", "ARJ", "NATIONAL"),
                                 configRecord('T', "YGONE"), boardRecord('E', "INTER", "QWK", "I3", "", "", "wORLD")});
    }
    TestComposer t;
};

TEST_F(ChooseBoardTest, BoardsOfBothKindsInFileOrderAndTheirColours) {
    t.tp.typeKeys("{DOWN}{DOWN}");
    // Without Enter or Escape the script runs out inside the chooser, which leaves its list on the
    // screen to be looked at.
    EXPECT_THROW(chooseBoard(t.c), KeyScriptEnded);
    const Screen& s = t.screen();
    EXPECT_EQ(textAt(s, 7, 11, 62), "LOCAL1   QWK        L1  PKZIP    PKUNZIP  The local one       ");
    EXPECT_EQ(textAt(s, 8, 11, 62), "NATION   BLUEWAVE   N2  ARJ      ARJ      National            ");
    EXPECT_EQ(textAt(s, 9, 11, 8), "INTER   ");
    EXPECT_EQ(textAt(s, 10, 11, 62), std::string(62, ' '));
    EXPECT_EQ(textColourAt(s, 7, 11), 5) << "T";
    EXPECT_EQ(textColourAt(s, 8, 11), 13) << "E";
    // Two steps down from the first row, 7, put the highlight on row 9, where its colour replaces
    // that of kind E.
    EXPECT_EQ(textColourAt(s, 9, 11), 14) << "highlighted";
    ASSERT_TRUE(t.c.list.has_value());
    EXPECT_EQ(t.c.list->listRecordNumbers[3], 6);
}

TEST_F(ChooseBoardTest, EnterReturnsTheWholeLineAndEscapeNothing) {
    t.tp.typeKeys("{DOWN}{ENTER}");
    EXPECT_EQ(chooseBoard(t.c), "NATION   BLUEWAVE   N2  ARJ      ARJ      National            ");
    t.tp.typeKeys("{DOWN}{ESC}");
    EXPECT_EQ(chooseBoard(t.c), "");
    // Page down lands on a row below the three boards. Enter there returns 62 blanks, which
    // differs from the empty string of Escape.
    t.tp.typeKeys("{PGDN}{ENTER}");
    EXPECT_EQ(chooseBoard(t.c), std::string(62, ' '));
}

}  // namespace
}  // namespace vren::test
