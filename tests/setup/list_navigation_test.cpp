/*
 * Checks the list's movement rules as plain values, with no screen or key script behind them. A
 * view is a page offset and a row from 1 to 10, and their sum is the number of the highlighted
 * entry. The tests feed tables of such views to the functions that turn a key, a delete or an add
 * into the next view, and compare the results with the expected ones.
 */
#include <gtest/gtest.h>

#include "core/composer.h"
#include "setup/list_navigation.h"
#include "setup_fixtures.h"

namespace vren::test {
namespace {

struct MoveCase {
    const char* name;
    // {10, 4} means ten entries before the page and row 4 on it, so entry 14.
    ListView start;
    ListKey key;
    int listCount;
    ListView expected;
    // Not the same as a changed view: PgUp on the first page returns {0, 3} unchanged and still
    // asks for the rows to be shown, while a refused Down does not.
    bool showRows;
};

TEST(ListNavigation, EachKeyMovesThePageOrTheHighlight) {
    const MoveCase cases[] = {
        {"15 entries: PgDn shows entries 11-20", {0, 4}, ListKey::pageDown, 15, {10, 1}, true},
        {"15 entries: Down onto entry 15", {10, 4}, ListKey::down, 15, {10, 5}, true},
        {"15 entries: Down stops on entry 15", {10, 5}, ListKey::down, 15, {10, 5}, false},
        {"PgUp on the first page keeps the row", {0, 3}, ListKey::pageUp, 15, {0, 3}, true},
        {"PgDn on the tenth page keeps the row", {90, 4}, ListKey::pageDown, 100, {90, 4}, true},
        {"PgDn does not look at listCount", {0, 1}, ListKey::pageDown, 0, {10, 1}, true},
        {"PgDn onto the tenth page", {80, 7}, ListKey::pageDown, 100, {90, 1}, true},
        {"PgUp goes back a page to row 1", {20, 6}, ListKey::pageUp, 100, {10, 1}, true},
        {"no entries: Down does nothing", {0, 1}, ListKey::down, 0, {0, 1}, false},
        {"no entries: Up does nothing", {0, 1}, ListKey::up, 0, {0, 1}, false},
        {"Up moves one row", {10, 5}, ListKey::up, 15, {10, 4}, true},
        {"Up on row 1 does not turn the page", {10, 1}, ListKey::up, 15, {10, 1}, false},
        {"Down on row 10 does not turn the page", {0, 10}, ListKey::down, 50, {0, 10}, false},
        {"Down after PgDn past the last entry", {20, 1}, ListKey::down, 15, {20, 1}, false},
        {"any other extended key", {10, 3}, ListKey::other, 50, {10, 3}, false},
    };
    for (const MoveCase& k : cases) {
        const ListMove move = moveForKey(k.start, k.key, k.listCount);
        EXPECT_EQ(move.view, k.expected) << k.name;
        EXPECT_EQ(move.showRows, k.showRows) << k.name;
    }
}

struct SequenceCase {
    const char* name;
    int listCount;
    std::vector<ListKey> keys;
    int expectedEntry;
};

TEST(ListNavigation, KeySequencesReachTheirEntry) {
    using enum ListKey;
    const SequenceCase cases[] = {
        {"PgDn, Down, Down reach entry 13", 13, {pageDown, down, down}, 13},
        {"15 entries: PgDn and Down five times stop on 15", 15, {pageDown, down, down, down, down, down}, 15},
        {"Down nine times to row 10, then once more", 100, {down, down, down, down, down, down, down, down, down, down}, 10},
        {"paging past the end and back", 15, {pageDown, pageDown, pageUp, down}, 12},
        {"ten PgDn stay on the tenth page", 100, {pageDown, pageDown, pageDown, pageDown, pageDown, pageDown, pageDown,
                                                 pageDown, pageDown, pageDown, pageDown, down}, 92},
    };
    for (const SequenceCase& k : cases) {
        // The default view has to stand on entry 1, because the expected numbers count from there:
        // PgDn adds ten and two Downs add two, giving 13.
        ListView view;
        for (ListKey key : k.keys) view = moveForKey(view, key, k.listCount).view;
        EXPECT_EQ(view.highlightedEntry(), k.expectedEntry) << k.name;
    }
}

TEST(ListNavigation, ScanCodesOfTheKeyTable) {
    const KeyCodeTable keys = buildKeyCodeTable();
    EXPECT_EQ(listKeyFor(73, keys), ListKey::pageUp);
    EXPECT_EQ(listKeyFor(81, keys), ListKey::pageDown);
    EXPECT_EQ(listKeyFor(72, keys), ListKey::up);
    EXPECT_EQ(listKeyFor(80, keys), ListKey::down);
    // The cast prints the code as a number; a char would go to the failure text as a character.
    for (char other : {71, 75, 77, 79, 59, 0}) EXPECT_EQ(listKeyFor(other, keys), ListKey::other) << int(other);
}

struct DeleteCase {
    const char* name;
    ListView before;
    int listCountAfter;
    ListView expected;
};

TEST(ListNavigation, HighlightAfterADelete) {
    // The highlight moves up one row only when its entry number is now past the end and a row lies
    // above it. {10, 10} was entry 20, so with 19 left it becomes {10, 9}; {10, 1} was entry 11,
    // and with 10 left it stays, because the page is not turned back.
    const DeleteCase cases[] = {
        {"last entry on row 5 of the first page", {0, 5}, 4, {0, 4}},
        {"only entry of the second page, on row 1", {10, 1}, 10, {10, 1}},
        {"last entry of a full second page", {10, 10}, 19, {10, 9}},
        {"an entry with others after it", {0, 3}, 9, {0, 3}},
        {"the last entry of the list, on row 3 of page 3", {20, 3}, 22, {20, 2}},
    };
    for (const DeleteCase& k : cases) EXPECT_EQ(highlightAfterDelete(k.before, k.listCountAfter), k.expected) << k.name;
}

struct AddCase {
    const char* name;
    LoadedList list;
    // Page on show when the add starts. A blank row there is not enough: from offset 40 with 15
    // players the place is still {10, 6}, directly behind the last entry.
    int pageOffset;
    std::optional<EntryPlace> expected;
};

TEST(ListNavigation, PlaceOfANewPlayer) {
    LoadedList withGap = playerList(15);
    // The blank entry still counts, so listCount stays 15 and the search must prefer row 6 of the
    // first page to the free place at 16.
    withGap.listEntries[6] = std::string(25, ' ');  // a listed record whose name is blank
    const AddCase cases[] = {
        {"empty directory, from any page", playerList(0), 30, EntryPlace{0, 1}},
        {"15 players, from the first page", playerList(15), 0, EntryPlace{10, 6}},
        {"15 players, from the second page", playerList(15), 10, EntryPlace{10, 6}},
        {"15 players, from a page after the last entry", playerList(15), 40, EntryPlace{10, 6}},
        {"20 players: the first row of the third page", playerList(20), 0, EntryPlace{20, 1}},
        {"99 players: the last row of the tenth page", playerList(99), 0, EntryPlace{90, 10}},
        {"a blank name on the page is found first", withGap, 0, EntryPlace{0, 6}},
        {"100 players: no place", playerList(100), 0, std::nullopt},
    };
    for (const AddCase& k : cases) {
        const auto place = placeForNewPlayer(k.pageOffset, k.list);
        // An ASSERT leaves the test on a mismatch, so past the next line both optionals are known
        // to hold a value.
        ASSERT_EQ(place.has_value(), k.expected.has_value()) << k.name;
        if (!place) continue;
        EXPECT_EQ(place->pageOffset, k.expected->pageOffset) << k.name;
        EXPECT_EQ(place->row, k.expected->row) << k.name;
    }
}

struct ViewAfterAddCase {
    const char* name;
    ListView shown;  // the page the add turned to, the highlight on its old row
    ListView before;
    std::optional<EntryPlace> added;
    int listCount;
    ListView expected;
};

TEST(ListNavigation, AfterAnAddTheHighlightRestsOnAPlayer) {
    // The order of choice is: the shown row if it holds an entry, then the added player, then the
    // view before the add, then the last entry. With 3 entries, {10, 7} is 17 and {0, 7} is 7,
    // both past the end, so the result is {0, 3}.
    const ViewAfterAddCase cases[] = {
        {"same page, the row holds a player: stays", {0, 3}, {0, 3}, EntryPlace{0, 5}, 5, {0, 3}},
        {"next page, its row blank: onto the new player", {10, 5}, {0, 5}, EntryPlace{10, 1}, 11, {10, 1}},
        {"next page, add given up: back where it stood", {10, 5}, {0, 5}, std::nullopt, 10, {0, 5}},
        {"next page, its row a player: stays there", {10, 1}, {0, 1}, EntryPlace{10, 2}, 12, {10, 1}},
        {"the row before is blank too: onto the last entry", {10, 7}, {0, 7}, std::nullopt, 3, {0, 3}},
        {"an empty list stays as it is", {0, 4}, {0, 4}, std::nullopt, 0, {0, 4}},
    };
    for (const ViewAfterAddCase& k : cases) {
        EXPECT_EQ(viewAfterAdd(k.shown, k.before, k.added, k.listCount), k.expected) << k.name;
    }
}

}  // namespace
}  // namespace vren::test
