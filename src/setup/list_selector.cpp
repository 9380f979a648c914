#include "setup/list_selector.h"

#include "core/composer.h"
#include "core/text.h"

namespace vren {
namespace {

constexpr char kEnter = 13;
constexpr char kEscape = 27;

void printAt(Composer& c, const PlacedText& placed) {
    if (placed.row == 0) return;
    c.screen.moveCursor(placed.row, placed.column);
    c.screen.printLine(placed.text);
}

// Polls until a key arrives; letters a-z become capitals, in the scan code of
// an extended key too.
std::string waitForKey(Composer& c) {
    std::string key;
    while (key.empty()) key = c.platform.keyboard.readKey();
    return inCapitals(key);
}

void drawScreen(Composer& c, const ListScreen& s) {
    drawListPanel(c, s.top, s.left, s.bottom, s.right, s.title.text, s.subtitle.text, s.title.row,
                  s.title.column, s.subtitle.row, s.subtitle.column);
    c.screen.setTextColor(7);
    printAt(c, s.header);
    if (s.drawAdditions) s.drawAdditions(c);
}

}  // namespace

void drawListPanel(Composer& c, int top, int left, int bottom, int right, std::string_view title,
                   std::string_view subtitle, int titleRow, int titleColumn, int subtitleRow,
                   int subtitleColumn) {
    c.screen.fillBox(left, top, right, bottom, 0);
    c.screen.drawBox(left, top, right, bottom, 11);
    c.screen.drawBox(left - 1, top - 1, right + 1, bottom + 1, 9);
    c.screen.drawBox(left + 1, top + 1, right - 1, bottom - 1, 9);
    c.screen.setTextColors(15, 0);
    printAt(c, {title, titleRow, titleColumn});
    printAt(c, {subtitle, subtitleRow, subtitleColumn});
}

void showListRows(Composer& c, const ListScreen& screen, const ListView& view) {
    const LoadedList& list = *c.list;
    for (int i = 1; i <= kRowsPerPage; ++i) {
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
    std::string result;
    for (;;) {
        const std::string key = waitForKey(c);
        if (key.size() == 2) {
            const ListMove move = moveForKey(view, listKeyFor(key[1], c.keys), c.list->listCount);
            view = move.view;
            if (move.showRows) showListRows(c, screen, view);
        } else if (key[0] == kEnter) {
            result = c.list->listEntries[view.highlightedEntry()].substr(0, screen.resultWidth);
            break;
        } else if (key[0] == kEscape) {
            break;
        } else if (screen.letterCommand) {
            screen.letterCommand(c, screen, view, key[0]);
        }
    }
    c.screen.copyPage(1, 0);
    return result;
}

}  // namespace vren
