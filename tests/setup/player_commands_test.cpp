// The player directory on a configuration file: loading, and the commands
// that write each change to the file at once.
#include <gtest/gtest.h>

#include "setup/new_game.h"
#include "setup/player_directory.h"
#include "setup_fixtures.h"

namespace vren::test {
namespace {

class PlayerCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { paintBackdrop(t.screen()); }

    // Records: an own-player record first, so that list entries and record
    // numbers differ, then the players named playerName(1..count).
    void writePlayers(int count) {
        std::vector<std::string> records{configRecord('A', "THE LOCAL PLAYER")};
        for (int i = 1; i <= count; ++i) records.push_back(directoryRecord(playerName(i)));
        writeConfig(t.tp.drive, records);
        t.c.configRecords.reset();  // as a run that starts on this file
    }
    // Runs the directory until a key leaves it and gives back the choice.
    std::string choose(std::string_view keys) {
        t.tp.typeKeys(keys);
        return choosePlayer(t.c, playerPrompt(2));
    }
    // The keys run out while the directory is still open, so its screen and t.c.list can be looked
    // at afterwards.
    void chooseUntilScriptEnds(std::string_view keys) {
        t.tp.typeKeys(keys);
        EXPECT_THROW(choosePlayer(t.c, playerPrompt(2)), KeyScriptEnded);
    }
    std::string config() { return t.tp.drive.read("VREN/VREN-CFG.DAT"); }
    std::string text(int row, int column, int length) { return textAt(t.screen(), row, column, length); }

    TestComposer t;
};

TEST_F(PlayerCommandsTest, TheDirectoryShowsTheFirst100ListedRecordsInFileOrder) {
    std::vector<std::string> records;
    // A deleted record follows every seventh player and a board every ninth. Neither is listed,
    // but both take up record numbers.
    for (int i = 1; i <= 120; ++i) {
        records.push_back(directoryRecord(playerName(i)));
        if (i % 7 == 0) records.push_back(configRecord('R', "Y" + playerName(900 + i)));
        if (i % 9 == 0) records.push_back(boardRecord('E', "BOARD", "QWK", "", "", "", ""));
    }
    writeConfig(t.tp.drive, records);
    // A page holds ten entries, so nine Page Downs show entries 91 to 100, the last of them on
    // screen row 17.
    chooseUntilScriptEnds("{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}");
    ASSERT_TRUE(t.c.list.has_value());
    EXPECT_EQ(t.c.list->listCount, 100);
    EXPECT_EQ(text(17, 24, 3), "100");
    EXPECT_EQ(text(17, 28, 25), playerName(100));
    // Before player 100 stand 99 players, 14 deleted records and 11 boards, so its record is
    // number 125.
    EXPECT_EQ(t.c.list->listRecordNumbers[100], 100 + 100 / 7 + 99 / 9) << "its own record number";
}

TEST_F(PlayerCommandsTest, EscapeReturnsTheEmptyTextAndEnterTheName) {
    writePlayers(3);
    EXPECT_EQ(choose("{DOWN}{ESC}"), "");
    EXPECT_EQ(choose("{DOWN}{ENTER}"), playerName(2));
    // Enter on a blank row gives 25 blanks, which a caller can tell from the empty text of Escape.
    EXPECT_EQ(choose("{PGDN}{ENTER}"), std::string(25, ' '));
}

TEST_F(PlayerCommandsTest, AddWritesANewLastRecordInCapitals) {
    writePlayers(3);
    const std::string before = config();
    // The first 'a' is the command, in either case; the name follows. The highlight stays on row 1
    // after the add, so three Downs are needed to reach the new entry 4.
    EXPECT_EQ(choose("ajane doe{ENTER}{DOWN}{DOWN}{DOWN}{ENTER}"), "JANE DOE" + std::string(17, ' '));
    EXPECT_EQ(config(), before + directoryRecord("JANE DOE"));
}

TEST_F(PlayerCommandsTest, AddFindsTheFirstBlankRowPageByPage) {
    writePlayers(15);
    chooseUntilScriptEnds("A");
    // The edit waits on entry 16: page 2, row 6, in brackets.
    EXPECT_EQ(text(8, 24, 3), " 11");
    EXPECT_EQ(text(13, 27, 1), "(");
    // The name field covers columns 28 to 52, between brackets on 27 and 53. Reading from 29 gives
    // its last 24 characters and the closing bracket.
    EXPECT_EQ(text(13, 29, 25), std::string(24, ' ') + ")") << "the cursor block stands on column 28";
    EXPECT_EQ(textColourAt(t.screen(), 13, 27), 15);
    EXPECT_EQ(textColourAt(t.screen(), 13, 53), 15);
    // The highlight stays on row 1, now of page 2.
    EXPECT_EQ(choose("AX{ENTER}{ENTER}"), playerName(11));
    // The own-player record and 15 players fill the first 16 records of 80 bytes, so the new one
    // starts at byte 1280.
    EXPECT_EQ(config().substr(16 * 80), directoryRecord("X"));
}

TEST_F(PlayerCommandsTest, AddToAnEmptyOrMissingFileWritesRecord1) {
    // First only the folder exists, later the file exists with no records; both times the new
    // player must become the whole file.
    t.tp.drive.makeDirectory("VREN");
    EXPECT_EQ(choose("AZOE{ENTER}{ENTER}"), "ZOE" + std::string(22, ' '));
    EXPECT_EQ(config(), directoryRecord("ZOE"));
    writeConfig(t.tp.drive, {});
    EXPECT_EQ(choose("AMAX{ENTER}{ENTER}"), "MAX" + std::string(22, ' '));
    EXPECT_EQ(config(), directoryRecord("MAX"));
}

TEST_F(PlayerCommandsTest, AddWith100PlayersDoesNothing) {
    writePlayers(100);
    const std::string before = config();
    // Had an edit opened, Down and Enter would have gone to it. They move the highlight and choose
    // entry 2 instead.
    EXPECT_EQ(choose("A{DOWN}{ENTER}"), playerName(2)) << "no edit took the keys";
    EXPECT_EQ(config(), before);
}

TEST_F(PlayerCommandsTest, EditOverwritesTheEntrysOwnRecordWhole) {
    // Entry 2 of the list is record 4 of the file, as the own-player and the deleted record are
    // not listed. Writing by entry number would hit the wrong record.
    std::vector<std::string> records{configRecord('A', "ME"), directoryRecord(playerName(1)),
                                     configRecord('R', "Y" + playerName(50)),
                                     configRecord('R', "N" + playerName(2) + "KEPT BY THE GAME?")};
    writeConfig(t.tp.drive, records);
    // Typing replaces characters from the start of the old name: "zed" turns "PLAYER 02" into
    // "ZEDYER 02".
    EXPECT_EQ(choose("{DOWN}Ezed{ENTER}{ENTER}"), "ZEDYER 02" + std::string(16, ' '));
    // The text that stood after the name is gone too, since the record is built anew and padded
    // with blanks.
    records[3] = directoryRecord("ZEDYER 02");
    EXPECT_EQ(config(), records[0] + records[1] + records[2] + records[3]);
}

TEST_F(PlayerCommandsTest, EscapeOrABlankNameWritesNothing) {
    writePlayers(3);
    const std::string before = config();
    // Where an edit opens, one Escape or Enter ends it and a further Escape leaves the directory.
    // Nine Deletes clear "PLAYER 01". On the empty page E and D open nothing, so a single Escape
    // is enough.
    const char* scripts[] = {
        "AJOE{ESC}{ESC}",        "A{ENTER}{ESC}", "EJOE{ESC}{ESC}", "E{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}{ENTER}{ESC}",
        "{PGDN}E{ESC}", "{PGDN}D{ESC}",
    };
    for (const char* keys : scripts) {
        EXPECT_EQ(choose(keys), "") << keys;
        EXPECT_EQ(config(), before) << keys;
    }
}

TEST_F(PlayerCommandsTest, DeleteMarksTheEntrysOwnRecord) {
    std::vector<std::string> records{directoryRecord(playerName(1)), configRecord('A', "ME"),
                                     directoryRecord(playerName(2)), configRecord('R', "Y" + playerName(60)),
                                     directoryRecord(playerName(3)), directoryRecord(playerName(4))};
    writeConfig(t.tp.drive, records);
    // Two Downs reach player 3, which is record 5. Once it is gone, player 4 stands under the
    // unmoved highlight.
    EXPECT_EQ(choose("{DOWN}{DOWN}D{ENTER}"), playerName(4)) << "the players after it move up";
    // A delete only turns the record's "N" into "Y". The record keeps its place and its name, so
    // the numbers of those after it still hold.
    records[4] = configRecord('R', "Y" + playerName(3));
    EXPECT_EQ(config(), records[0] + records[1] + records[2] + records[3] + records[4] + records[5]);
}

TEST_F(PlayerCommandsTest, TheHighlightAfterDeletingTheLastEntry) {
    writePlayers(5);
    EXPECT_EQ(choose("{DOWN}{DOWN}{DOWN}{DOWN}D{ENTER}"), playerName(4)) << "row 5 of 5 moves to row 4";
    writePlayers(11);
    // Entry 11 was alone on page 2. The list neither turns back a page nor moves the highlight, so
    // Enter chooses a blank row.
    EXPECT_EQ(choose("{PGDN}D{ENTER}"), std::string(25, ' ')) << "row 1 of an empty page stays";
    EXPECT_EQ(t.c.list->listCount, 10);
}

TEST_F(PlayerCommandsTest, AfterEachCommandTheScreenShowsTheFile) {
    writePlayers(3);
    // Entry n of page 1 stands on screen row 7 + n: deleting entry 3 empties row 10 and moves the
    // highlight to row 9.
    chooseUntilScriptEnds("{DOWN}{DOWN}D");
    EXPECT_EQ(text(9, 28, 25), playerName(2));
    EXPECT_EQ(text(10, 28, 25), std::string(25, ' '));
    EXPECT_EQ(textColourAt(t.screen(), 9, 28), 14) << "the highlight moved onto the last entry";
    chooseUntilScriptEnds("Ejim{ESC}");
    // 27 characters from column 27 take in both bracket columns, so a bracket left behind would
    // show.
    EXPECT_EQ(text(8, 27, 27), " " + playerName(1) + " ") << "the file's name again, brackets gone";
}

}  // namespace
}  // namespace vren::test
