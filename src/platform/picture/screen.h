// The graphics display: two pages of 640 x 350 colour indices (0-15), the
// 80 x 25 grid of 8 x 14 text cells with a text cursor and colours, and the
// drawing services. Page 0 is the visible page and the one drawn on; page 1
// is a save area. Plain memory: every backend shows page 0 of this object.
#pragma once

#include <array>
#include <cstdint>
#include <source_location>
#include <string_view>
#include <vector>

namespace vren {

class ImageArray;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

using Page = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

// What a text cell last received, while no drawing has touched it since: a
// terminal can then show the character itself instead of its pixels.
struct TextCell {
    unsigned char ch = ' ';
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    bool printed = false;
};
using TextCells = std::array<TextCell, kTextColumns * kTextRows>;

// Pixels x1-x2, y1-y2, corners included.
struct PixelArea {
    int x1 = 0;
    int y1 = 0;
    int x2 = -1;
    int y2 = -1;
    bool empty() const { return x1 > x2 || y1 > y2; }
    bool overlaps(const PixelArea& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
    friend bool operator==(const PixelArea&, const PixelArea&) = default;
};

// A character of the program's own bitmap font as drawn on page 0, and the
// text cell (row, column from 1) nearest to it, so that a terminal can show
// it as a character. Gone once a pixel of its glyph changes.
struct FontMark {
    PixelArea glyph;
    int row = 0;
    int column = 0;
    unsigned char ch = ' ';
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    friend bool operator==(const FontMark&, const FontMark&) = default;
};

// A one-pixel frame drawn with drawBox, until a pixel of its outline changes.
struct FrameMark {
    PixelArea outline;
    std::uint8_t colour = 0;
    friend bool operator==(const FrameMark&, const FrameMark&) = default;
};

// What page 0 shows besides its pixels: printed text, font text and frames.
struct PageMarks {
    TextCells cells{};
    std::vector<FontMark> fontText;
    std::vector<FrameMark> frames;
    std::uint32_t fontTextBands = 0;  // bit n: some font text reaches into text row n + 1
};

class Screen {
public:
    Screen();

    // Graphics mode: both pages cleared to colour 0, cursor home.
    void enterGraphicsMode();
    bool inGraphicsMode() const { return graphicsMode_; }
    // Back to the display the program found; the pages keep their pixels.
    void leaveGraphicsMode() { graphicsMode_ = false; }

    // Page 0 to colour 0, cursor to row 1, column 1.
    void clearScreen();

    void setTextColor(int foreground);
    void setTextColors(int foreground, int background);
    // Rows 1-25, columns 1-80.
    void moveCursor(int row, int column);
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }

    // Each character repaints its whole cell: glyph pixels in the text colour,
    // the rest in the background colour. Past column 80 the text goes on at
    // the next row; past row 25 the page scrolls up one text row.
    void printText(std::string_view text);
    // printText, then column 1 of the next row.
    void printLine(std::string_view text);
    void newLine();
    // n right-aligned in `width` positions, then the next row.
    void printNumberField(int n, int width);

    void copyPage(int from, int to);
    // Corners included; what lies off the screen is cut off.
    void fillBox(int x1, int y1, int x2, int y2, int colour);
    void drawBox(int x1, int y1, int x2, int y2, int colour);
    // Says that `text` was just drawn in the bitmap font from (x, y), one
    // glyph of `pitch` x `height` pixels a character: each character goes to
    // its own cell, from the cell nearest to the first one on.
    void markFontText(int x, int y, int pitch, int height, std::string_view text);

    // Draws the image whose width word is `element` of `image`, top-left at
    // (x, y), by replacement. An image that does not fit on the screen, or
    // whose data runs past the end of its array, stops the run with
    // "Illegal function call"; one of width or height 0 draws nothing.
    // `what` names the image for the failure's detail ("the face \VREN\...").
    void drawImage(int x, int y, const ImageArray& image, std::size_t element, std::string_view what = {},
                   std::source_location where = std::source_location::current());

    std::uint8_t pixel(int x, int y, int page = 0) const { return pages_[page][y * kScreenWidth + x]; }
    const Page& page(int n) const { return pages_[n]; }
    // The text cell at row, column (from 1) of page 0.
    const TextCell& textCell(int row, int column) const { return marks_[0].cells[(row - 1) * kTextColumns + column - 1]; }
    const std::vector<FontMark>& fontText() const { return marks_[0].fontText; }
    const std::vector<FrameMark>& frames() const { return marks_[0].frames; }

    // Grows whenever a pixel or a mark of page 0 really changes (drawing the
    // same again is no change), so a backend presents only what is new.
    std::uint64_t revision() const { return revision_; }
    // The areas of page 0 whose pixels changed since the last call, at most
    // one for each band of text rows; the next call starts afresh.
    std::vector<PixelArea> takeChangedAreas();

private:
    // Puts `count` colours at (x, y) of page 0 and notes what changed.
    void writeRow(int x, int y, const std::uint8_t* colours, int count);
    void changed(const PixelArea& area);
    // Draws the glyph of `ch` into text cell `index` at the cursor, in the
    // current colours.
    [[gnu::noinline]] void drawCell(int index, unsigned char ch);
    void putCell(unsigned char ch);
    void scrollUp();
    // Drawing over pixels x1-x2, y1-y2 of page 0 makes their cells pictures.
    void forgetText(int x1, int y1, int x2, int y2);
    void setCell(int index, const TextCell& cell);

    std::array<Page, 2> pages_{};
    std::array<PageMarks, 2> marks_{};
    std::array<PixelArea, kTextRows> changedBands_{};
    bool graphicsMode_ = false;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    int foreground_ = 7;
    int background_ = 0;
    std::uint64_t revision_ = 0;
};

}  // namespace vren
