// Page 0 as terminal cells, and the bytes that bring a terminal from the
// frame it shows to the next one. A text cell that holds a printed character
// shows that character in its colours; text in the bitmap font shows as its
// characters at the nearest cells, and frames as box-drawing lines; any other
// cell shows the picture as an upper half block, the top half in the dominant
// colour of the cell's top 7 pixel rows, the bottom half in that of its
// bottom 7. Only cells that changed are sent, so a frame stays small over a
// slow line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/terminal/terminal_abilities.h"
#include "platform/picture/screen.h"

namespace vren {


// The terminal's own foreground or background, for cells outside the picture.
constexpr std::uint8_t kTerminalDefaultColour = 16;
// A cell's character when the cell is left to a sixel image under it: the
// frame writer sends nothing for it.
constexpr char32_t kLeftToPicture = U'\0';

struct TerminalCell {
    char32_t ch = U' ';
    std::uint8_t foreground = kTerminalDefaultColour;  // PC colour 0-15, or the default
    std::uint8_t background = kTerminalDefaultColour;
    // Shown in reverse video where there are no colours: printed text that
    // is darker than its background (a highlighted row), and a character in
    // a colour of its own among its neighbours (the line editor's cursor).
    bool highlighted = false;
    friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

struct TerminalSize {
    int columns = 0;
    int rows = 0;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// What a terminal of some size shows: every cell blank in the default colours
// until set (as the terminal is right after it was cleared).
class TerminalFrame {
public:
    TerminalFrame() = default;
    explicit TerminalFrame(TerminalSize size);
    TerminalSize size() const { return size_; }
    // Row and column from 1.
    TerminalCell& at(int row, int column) { return cells_[(row - 1) * size_.columns + column - 1]; }
    const TerminalCell& at(int row, int column) const { return cells_[(row - 1) * size_.columns + column - 1]; }

private:
    TerminalSize size_;
    std::vector<TerminalCell> cells_;
};

// The most frequent colour of the pixels x to x+width-1, y to y+height-1 of
// page 0; a tie goes to the lower colour number.
int dominantColour(const Screen& screen, int x, int y, int width, int height);

// Text cell row, column (from 1) of page 0 as the terminal shows it.
TerminalCell renderCell(const Screen& screen, int row, int column);

// Where the 80 x 25 grid stands on a terminal of some size.
struct GridPlacement {
    int top = 0;   // terminal rows above the grid
    int left = 0;  // terminal columns left of it
    // The grid row left out on a terminal one row short (0: none): the
    // lowest row that holds picture alone, so that every row with text
    // stays.
    int leftOutRow = 0;
    bool whole = true;  // false: the terminal is too small, the notice is shown
    TerminalSize needed{kTextColumns, kTextRows};
    // The terminal row of grid row `row`; 0 for the row left out.
    int terminalRow(int row) const {
        if (row == leftOutRow) return 0;
        return top + (leftOutRow != 0 && row > leftOutRow ? row - 1 : row);
    }
};
GridPlacement placeGrid(const Screen& screen, TerminalSize size);
// The lowest grid row with neither printed text, font text nor a frame;
// 0 when every row has some.
int pictureOnlyRow(const Screen& screen);

// Which cells of the 80 x 25 grid show text (printed characters, the bitmap
// font's, a frame's lines) rather than picture, by (row - 1) * 80 + column - 1.
using GridMask = std::array<bool, kTextColumns * kTextRows>;
GridMask textCells(const Screen& screen);

// Page 0 on a terminal of `size`: the 80 x 25 grid in the middle of a
// terminal that is large enough (80 x 24 leaves out a row of picture alone);
// else as much of it as fits, from the top left, and the size it needs on
// the bottom line.
TerminalFrame composeFrame(const Screen& screen, TerminalSize size);
// The notice of a terminal too small for `needed`: the longest form that
// fits the terminal's width.
std::string sizeNeededText(TerminalSize size, TerminalSize needed);

// The select-graphic-rendition sequence for a foreground and background;
// without colours, reverse video for a highlighted cell.
std::string colourSequence(int foreground, int background, ColourMode mode, bool highlighted = false);

// The character a terminal without UTF-8 shows for `ch`.
char asciiStandIn(char32_t ch);

// The bytes that turn the terminal from `shown` into `next`: only the cells
// that differ, none that is left to the picture (kLeftToPicture). When the sizes differ (the first frame, or the terminal was
// resized) the screen is cleared and drawn whole.
std::string frameUpdate(const TerminalFrame& shown, const TerminalFrame& next, TerminalAbilities abilities);

}  // namespace vren
