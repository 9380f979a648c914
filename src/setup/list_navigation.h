// Where a list screen stands (page offset, highlighted row) and how its keys
// and commands move it. Pure decisions, so that the list selector and the
// player directory only draw and write, and the rules can be tested alone.
#pragma once

#include <optional>

#include "core/loaded_list.h"

namespace vren {

struct KeyCodeTable;

constexpr int kRowsPerPage = 10;
constexpr int kLastPageOffset = LoadedList::kCapacity - kRowsPerPage;

// Row i (1-10) of the page shows entry pageOffset + i.
struct ListView {
    int pageOffset = 0;  // a multiple of 10, 0-90
    int highlightedRow = 1;
    int highlightedEntry() const { return pageOffset + highlightedRow; }
    bool operator==(const ListView&) const = default;
};

enum class ListKey { pageUp, pageDown, up, down, other };

// The list key of an extended key's scan code.
ListKey listKeyFor(char scanCode, const KeyCodeTable& keys);

struct ListMove {
    ListView view;
    bool showRows;  // the rows are shown again after this key
};

// Paging ignores listCount (the pages after the last entry can be shown);
// Down stops on the last loaded entry and on row 10; Up stops on row 1.
ListMove moveForKey(ListView view, ListKey key, int listCount);

// After a delete has reloaded the list: a highlight below row 1 that now lies
// after the last entry moves up onto it.
ListView highlightAfterDelete(ListView view, int listCount);

// The place of a new player: the first blank entry, looked for page by page
// from the current page (from the first page when the current one lies after
// the last entry). Nothing when every entry up to 100 is taken.
struct EntryPlace {
    int pageOffset;
    int row;
};
std::optional<EntryPlace> placeForNewPlayer(int pageOffset, const LoadedList& list);

// After "A" has reloaded the list: `shown` is the view the add turned to
// (its page, the highlight on its row), `before` the view before "A". The
// highlight stays where it is shown while its row holds a player; on a blank
// row it goes onto the new player (`added`, where it was edited), or back to
// where it stood before "A", or onto the last loaded entry, so that Enter
// never takes a blank row for the choice while the list has players.
ListView viewAfterAdd(ListView shown, ListView before, std::optional<EntryPlace> added, int listCount);

}  // namespace vren
