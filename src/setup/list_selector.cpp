/*
 * Draws a list screen once, then turns each key into a cursor move, a result or a letter command
 * until one yields a value. The view is a local of runListSelector, handed by reference to letter
 * commands, so they can move the highlight. Rows are drawn again here only when a move asks for
 * it; nothing is redrawn here after a letter command. The list must be loaded first, since c.list
 * is dereferenced without a check.
 */
#include "setup/list_selector.h"

#include "platform/keys/pc_keys.h"
#include "core/composer.h"
#include "core/framed_panel.h"
#include "core/text.h"

namespace vren {
namespace {

void printAt(Composer& c, const PlacedText& placed) {
    if (placed.row == 0) return;
    c.screen.moveCursor(placed.row, placed.column);
    c.screen.printLine(placed.text);
}

void drawScreen(Composer& c, const ListScreen& s) {
    drawListPanel(c, s);
    c.screen.setTextColor(7);
    printAt(c, s.header);
    if (s.drawAdditions) s.drawAdditions(c);
}

}  // namespace

void drawListPanel(Composer& c, const ListScreen& s) {
    drawFramedPanel(c.screen, {s.left, s.top, s.right, s.bottom});
    c.screen.setTextColors(15, 0);
    printAt(c, s.title);
    printAt(c, s.subtitle);
}

void showListRows(Composer& c, const ListScreen& screen, const ListView& view) {
    const LoadedList& list = *c.list;
    for (int i = 1; i <= kRowsPerPage; ++i) {
        // Entries count from 1: with pageOffset 20, row 3 shows entry 23, and the last page
        // (offset 90) ends at entry 100.
        const int entry = view.pageOffset + i;
        const int row = screenRowOf(screen, i);
        c.screen.setTextColor(15);
        c.screen.moveCursor(row, screen.numberColumn);
        c.screen.printNumberField(entry, 3);
        c.screen.setTextColor(i == view.highlightedRow ? 14 : screen.entryColour(list, entry));
        c.screen.moveCursor(row, screen.entryColumn);
        c.screen.printLine(list.listEntries[entry]);
    }
}

std::string runListSelector(Composer& c, const ListScreen& screen) {
    c.screen.copyPage(1, 0);
    drawScreen(c, screen);
    ListView view;
    showListRows(c, screen, view);
    const std::string result = runKeyLoop(c.platform.keyboard, [&](const std::string& typed) -> std::optional<std::string> {
        // Letters a-z become capitals, in the scan code of an extended key too.
        const std::string key = inCapitals(typed);
        if (key.size() == 2) {
            const ListMove move = moveForKey(view, listKeyFor(key[1], c.keys), c.list->listCount);
            view = move.view;
            if (move.showRows) showListRows(c, screen, view);
        } else if (pc::kEnter == key[0]) {
            // On an unused entry this returns its filler text. The new-game setup strips trailing
            // blanks, so an all-blank result counts there as no choice, just like Escape.
            return c.list->listEntries[view.highlightedEntry()].substr(0, screen.resultWidth);
        } else if (pc::kEscape == key[0]) {
            return "";
        } else if (screen.letterCommand) {
            screen.letterCommand(c, screen, view, key[0]);
        }
        return std::nullopt;
    });
    c.screen.copyPage(1, 0);
    return result;
}

}  // namespace vren
