/*
 * Drives the list selector with scripted keys and checks both the text it returns and what it
 * leaves on the screen. A script that ends in Enter or Escape gives a return value; one whose keys
 * run out stops the selector by an exception while the panel is still drawn, which is how layout
 * and colours can be read. Page 1 keeps the backdrop as the reference, and page 0 is the page on
 * which the panels appear and have to vanish again.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "setup/board_list.h"
#include "setup/list_selector.h"
#include "setup/new_game.h"
#include "setup/player_directory.h"
#include "setup_fixtures.h"

namespace vren::test {
namespace {

class ListSelectorTest : public ::testing::Test {
protected:
    // Must come before any run, as the tests take page 1 for the untouched backdrop and compare
    // page 0 with it.
    void SetUp() override { paintBackdrop(t.screen()); }

    std::string choose(const ListScreen& screen, LoadedList list, std::string_view keys) {
        // The selector reads its list from the composer, and the keys must be queued before the
        // call, since it does not return until one of them ends the choice.
        t.c.list = std::move(list);
        t.tp.typeKeys(keys);
        return runListSelector(t.c, screen);
    }
    // Runs the selector until the script is used up and it waits for a key.
    void showAfter(const ListScreen& screen, LoadedList list, std::string_view keys) {
        t.c.list = std::move(list);
        t.tp.typeKeys(keys);
        EXPECT_THROW(runListSelector(t.c, screen), KeyScriptEnded);
    }
    std::string text(int row, int column, int length) { return textAt(t.screen(), row, column, length); }
    int colour(int row, int column) { return textColourAt(t.screen(), row, column); }

    TestComposer t;
};

struct ChoiceCase {
    const char* name;
    int players;
    const char* keys;
    int expectedEntry;  // 0: the empty text (Escape); above listCount: a blank entry
};

TEST_F(ListSelectorTest, KeysChooseTheEntryUnderTheHighlight) {
    // Alt+F1 gives scan code 104, which is the letter h; raised to H it is 72, the code of Up, so
    // two Downs and this key end on entry 2.
    const ChoiceCase cases[] = {
        {"Enter on the first row", 3, "{ENTER}", 1},
        {"PgDn, Down, Down, Enter give entry 13", 13, "{PGDN}{DOWN}{DOWN}{ENTER}", 13},
        {"15 entries: Down stops on entry 15", 15, "{PGDN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{ENTER}", 15},
        {"PgUp on the first page changes nothing", 15, "{DOWN}{PGUP}{ENTER}", 2},
        {"PgDn on the tenth page changes nothing", 100,
         "{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{DOWN}{PGDN}{ENTER}", 92},
        {"Up on row 1 does not turn back a page", 30, "{PGDN}{UP}{ENTER}", 11},
        {"Enter after PgDn past the last entry", 5, "{PGDN}{ENTER}", 11},
        {"no entries: Up and Down do nothing", 0, "{DOWN}{UP}{DOWN}{ENTER}", 1},
        {"Escape abandons the choice", 15, "{DOWN}{ESC}", 0},
        {"other extended keys are ignored", 15, "{DOWN}{LEFT}{HOME}{F1}{ENTER}", 2},
        {"letters in scan codes become capitals: Alt+F1 (104) acts as Up (72)", 15, "{DOWN}{DOWN}{ALT-F1}{ENTER}", 2},
        {"digits and unknown letters are ignored", 15, "{DOWN}7X{ENTER}", 2},
    };
    for (const ChoiceCase& k : cases) {
        const LoadedList list = playerList(k.players);
        // Entries are numbered from 1, so 0 is free to mean Escape. Entry 11 of a 5-player list is
        // a blank name, not the empty text.
        const std::string expected =
            k.expectedEntry == 0 ? "" : list.listEntries[k.expectedEntry];
        EXPECT_EQ(choose(playerDirectoryScreen(playerPrompt(2)), list, k.keys), expected) << k.name;
    }
}

TEST_F(ListSelectorTest, BoardsReturnTheWholeLineAndIgnoreLetters) {
    LoadedList boards;
    boards.listEntries.fill(std::string(62, ' '));
    // The last letter is character 62, so a line cut short by one would not match.
    boards.listEntries[1] = std::string(61, 'a') + "Z";
    boards.listEntries[2] = std::string(61, 'b') + "Y";
    boards.listCount = 2;
    EXPECT_EQ(choose(boardListScreen(), boards, "AaEeDd{DOWN}{ENTER}"), boards.listEntries[2]);
    // A blank line comes back at full width, which keeps it distinct from the empty text of
    // Escape.
    EXPECT_EQ(choose(boardListScreen(), boards, "{PGDN}{ENTER}"), std::string(62, ' '));
}

TEST_F(ListSelectorTest, TheBackdropComesBackWhenTheChoiceIsMade) {
    // Copied before the first run, so a run that altered page 1 itself could not hide the
    // difference.
    const Page backdrop = t.screen().page(1);
    for (const char* keys : {"{ENTER}", "{ESC}", "{PGDN}{DOWN}{ENTER}"}) {
        choose(playerDirectoryScreen(playerPrompt(2)), playerList(15), keys);
        EXPECT_TRUE(t.screen().page(0) == backdrop) << keys;
        choose(boardListScreen(), LoadedList{}, keys);
        EXPECT_TRUE(t.screen().page(0) == backdrop) << keys;
    }
}

TEST_F(ListSelectorTest, PlayerPanelFrameTextsAndLegend) {
    showAfter(playerDirectoryScreen(playerPrompt(2)), playerList(3), "");
    Screen& s = t.screen();
    // Frame (125, 40)-(500, 330): 11 on the frame, 9 directly outside and inside.
    EXPECT_EQ(s.pixel(125, 40), 11);
    EXPECT_EQ(s.pixel(500, 330), 11);
    EXPECT_EQ(s.pixel(300, 330), 11);
    EXPECT_EQ(s.pixel(124, 39), 9);
    EXPECT_EQ(s.pixel(501, 200), 9);
    EXPECT_EQ(s.pixel(126, 41), 9);
    EXPECT_EQ(s.pixel(499, 329), 9);
    EXPECT_EQ(s.pixel(127, 200), 0) << "black inside";
    // Compared with page 1 instead of a fixed colour, so the check does not depend on what the
    // backdrop holds here.
    EXPECT_EQ(s.pixel(123, 200), s.pixel(123, 200, 1)) << "the backdrop outside";

    EXPECT_EQ(text(5, 26, 24), "    Select The Addressee");
    EXPECT_EQ(colour(5, 30), 15);
    EXPECT_EQ(text(23, 23, 34), "Select Item From List (PG-Up/Down)");
    EXPECT_EQ(colour(23, 23), 15);
    EXPECT_EQ(text(7, 28, 25), "< Player Name           >");
    EXPECT_EQ(colour(7, 28), 7);
    EXPECT_EQ(text(6, 19, 31), "          Enter Player 2's Name") << "the prompt under the title";
    const char* legend[][2] = {{"(A)", "Add New Valid Player"}, {"(E)", "Edit Existing Player"},
                               {"(D)", "Delete Existing Player"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(text(19 + i, 24, 3), legend[i][0]);
        EXPECT_EQ(colour(19 + i, 24), 15);
        EXPECT_EQ(text(19 + i, 28, static_cast<int>(std::strlen(legend[i][1]))), legend[i][1]);
        EXPECT_EQ(colour(19 + i, 28), 14);
    }
}

TEST_F(ListSelectorTest, PlayerRowsShowNumbersNamesAndTheHighlight) {
    showAfter(playerDirectoryScreen(playerPrompt(2)), playerList(3), "{DOWN}");
    // List row i stands on text row 7 + i, and all ten are numbered although only three hold
    // players. Numbers are right-aligned in columns 24 to 26, so column 26 has a digit for 1 as
    // well as for 10.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(text(7 + i, 24, 3), (i < 10 ? "  " : " ") + std::to_string(i)) << "row " << i;
        EXPECT_EQ(colour(7 + i, 26), 15) << "row " << i;
    }
    EXPECT_EQ(text(8, 28, 25), playerName(1));
    EXPECT_EQ(colour(8, 28), 9);
    EXPECT_EQ(colour(9, 28), 14) << "the highlighted row";
    EXPECT_EQ(colour(10, 28), 9);
    EXPECT_EQ(text(11, 28, 25), std::string(25, ' '));
}

TEST_F(ListSelectorTest, PageDownShowsTheNextTenWithBlankRowsAfterTheLast) {
    // The two Downs put the highlight on text row 10 first, so the checks can tell a reset to row
    // 1 from a highlight that never moved.
    showAfter(playerDirectoryScreen(playerPrompt(2)), playerList(15), "{DOWN}{DOWN}{PGDN}");
    EXPECT_EQ(text(8, 24, 3), " 11");
    EXPECT_EQ(text(17, 24, 3), " 20");
    EXPECT_EQ(text(8, 28, 25), playerName(11));
    EXPECT_EQ(colour(8, 28), 14) << "PgDn highlights row 1";
    EXPECT_EQ(text(12, 28, 25), playerName(15));
    for (int row = 13; row <= 17; ++row) EXPECT_EQ(text(row, 28, 25), std::string(25, ' ')) << row;
    EXPECT_EQ(colour(10, 28), 9) << "the old highlight is gone";
}

TEST_F(ListSelectorTest, TheTenthPageNumbersReach100) {
    // Nine PgDn reach offset 90, so row 1 is entry 91 and row 10 is entry 100, the one number that
    // fills all three columns.
    showAfter(playerDirectoryScreen(playerPrompt(2)), playerList(100),
              "{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}{PGDN}");
    EXPECT_EQ(text(8, 24, 3), " 91");
    EXPECT_EQ(text(17, 24, 3), "100");
    EXPECT_EQ(text(17, 28, 25), playerName(100));
}

TEST_F(ListSelectorTest, BoardPanelColoursByKind) {
    LoadedList boards;
    boards.listEntries.fill(std::string(62, ' '));
    boards.listKinds.fill(' ');
    const char kinds[] = {'E', 'T', 'T', 'E'};
    for (int i = 1; i <= 4; ++i) {
        boards.listEntries[i] = "BOARD" + std::to_string(i) + std::string(56, ' ');
        boards.listKinds[i] = kinds[i - 1];
    }
    boards.listCount = 4;
    showAfter(boardListScreen(), boards, "{DOWN}{DOWN}{DOWN}");
    Screen& s = t.screen();
    EXPECT_EQ(s.pixel(45, 30), 11);
    EXPECT_EQ(s.pixel(585, 260), 11);
    EXPECT_EQ(s.pixel(44, 29), 9);
    EXPECT_EQ(s.pixel(46, 31), 9);
    EXPECT_EQ(s.pixel(586, 261), 9);
    EXPECT_EQ(text(4, 20, 41), "Select Local or National(Inter) BBS names");
    EXPECT_EQ(text(18, 30, 21), "Select item from list");
    EXPECT_EQ(text(6, 11, 62), "<Name  > <Format  > <C> <Packer> <UnPack> <Description       >");
    EXPECT_EQ(colour(6, 11), 7);
    EXPECT_EQ(text(7, 7, 3), "  1");
    EXPECT_EQ(text(16, 7, 3), " 10");
    EXPECT_EQ(colour(7, 9), 15);
    // Kind E gives 13 and kind T gives 5. Row 4 is an E as well, so its 14 shows that the
    // highlight overrides the kind.
    const int expected[] = {13, 5, 5, 14};  // row 4 is highlighted
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(text(6 + i, 11, 6), "BOARD" + std::to_string(i));
        EXPECT_EQ(colour(6 + i, 11), expected[i - 1]) << "row " << i;
    }
}

}  // namespace
}  // namespace vren::test
