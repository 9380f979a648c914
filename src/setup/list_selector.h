// The list selector behind both choices of a new game: a framed panel over
// the backdrop that shows the LoadedList ten rows at a time, with a highlighted
// row, paging, a choice made with Enter and abandoned with Escape.
//
// A screen describes itself in a ListScreen (frame, texts, columns, colours,
// its letter commands and the width of its result); the loader fills
// c.list before runListSelector starts. The selector draws on page 0 and
// restores it from page 1, which holds the backdrop saved before the setup.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "setup/list_navigation.h"

namespace vren {

struct Composer;

struct PlacedText {
    std::string_view text;
    int row;
    int column;
};

struct ListScreen {
    int left, top, right, bottom;  // the frame, in pixels
    PlacedText title;
    PlacedText subtitle;
    PlacedText header;  // the column header, colour 7
    int firstListRow;   // screen row of list row 1
    int numberColumn;
    int entryColumn;
    std::function<int(const LoadedList&, int entry)> entryColour;  // of a row not highlighted
    std::size_t resultWidth;  // Enter returns this many characters of the entry
    // Drawn after the column header, once; may be empty.
    std::function<void(Composer&)> drawAdditions;
    // An ordinary key other than Enter and Escape, in capitals; may be empty.
    std::function<void(Composer&, const ListScreen&, ListView&, char key)> letterCommand;
};

// The empty framed panel of a screen, then its title and subtitle in colour
// 15 on 0. A row of 0 leaves its text out.
void drawListPanel(Composer& c, const ListScreen& screen);

// The screen row of list row i.
inline int screenRowOf(const ListScreen& screen, int row) { return screen.firstListRow + row - 1; }

// Numbers in colour 15, entries in the screen's colour, 14 on the highlight.
void showListRows(Composer& c, const ListScreen& screen, const ListView& view);

// Runs the screen on c.list and returns the chosen entry (its first
// resultWidth characters), or the empty text after Escape. Page 0 shows the
// backdrop again afterwards.
std::string runListSelector(Composer& c, const ListScreen& screen);

}  // namespace vren
