/*
 * Works out the next page and highlight of a list screen from the current view, the key and the
 * number of loaded entries. Views come in by value and go back as new ones, so the caller decides
 * when to store and draw them. Delete and add have rules of their own, because both reload the
 * list under a highlight that may then lie past its end.
 */
#include "setup/list_navigation.h"

#include <algorithm>

#include "core/composer.h"
#include "core/config_file.h"

namespace vren {

ListKey listKeyFor(char scanCode, const KeyCodeTable& keys) {
    if (scanCode == keys.keyPageUp) return ListKey::pageUp;
    if (scanCode == keys.keyPageDown) return ListKey::pageDown;
    if (scanCode == keys.keyUp) return ListKey::up;
    if (scanCode == keys.keyDown) return ListKey::down;
    return ListKey::other;
}

ListMove moveForKey(ListView view, ListKey key, int listCount) {
    switch (key) {
    case ListKey::pageUp:
        if (view.pageOffset > 0) view = {view.pageOffset - kRowsPerPage, 1};
        return {view, true};
    case ListKey::pageDown:
        if (view.pageOffset < kLastPageOffset) view = {view.pageOffset + kRowsPerPage, 1};
        return {view, true};
    case ListKey::up:
        if (view.highlightedRow <= 1) return {view, false};
        --view.highlightedRow;
        return {view, true};
    case ListKey::down:
        if (view.highlightedRow >= kRowsPerPage || view.highlightedEntry() >= listCount) return {view, false};
        ++view.highlightedRow;
        return {view, true};
    case ListKey::other: break;
    }
    return {view, false};
}

ListView highlightAfterDelete(ListView view, int listCount) {
    if (view.highlightedRow > 1 && view.highlightedEntry() > listCount) {
        // With 12 entries left and row 3 lit at page offset 10, 12 - 10 gives row 2. The lower
        // bound holds row 1 when the whole page has emptied.
        view.highlightedRow = std::max(1, listCount - view.pageOffset);
    }
    return view;
}

std::optional<EntryPlace> placeForNewPlayer(int pageOffset, const LoadedList& list) {
    if (list.listCount == 0) return EntryPlace{0, 1};
    if (list.listCount <= pageOffset) pageOffset = 0;
    for (;; pageOffset += kRowsPerPage) {
        for (int row = 1; row <= kRowsPerPage; ++row) {
            if (list.listEntries[pageOffset + row] == kBlankPlayerEntry) return EntryPlace{pageOffset, row};
        }
        if (pageOffset >= kLastPageOffset) return std::nullopt;
    }
}

ListView viewAfterAdd(ListView shown, ListView before, std::optional<EntryPlace> added, int listCount) {
    if (listCount == 0 || shown.highlightedEntry() <= listCount) return shown;
    // With ten players and row 5 lit, an add turns to offset 10, where row 5 is entry 15 of 11;
    // the highlight then goes to the new player on row 1.
    if (added) return {added->pageOffset, added->row};
    if (before.highlightedEntry() <= listCount) return before;
    // Counting from 0 keeps a full page together: 20 entries give last = 19, so offset 10 and row
    // 10.
    const int last = listCount - 1;
    return {last / kRowsPerPage * kRowsPerPage, last % kRowsPerPage + 1};
}

}  // namespace vren
