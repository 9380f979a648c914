// The graphics display: two pages of 640 x 350 colour indices (0-15), the
// 80 x 25 grid of 8 x 14 text cells with a text cursor and colours, and the
// drawing services. Page 0 is the visible page and the one drawn on; page 1
// is a save area. Plain memory: every backend shows page 0 of this object.
#pragma once

#include <array>
#include <cstdint>
#include <source_location>
#include <string_view>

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
    const TextCell& textCell(int row, int column) const { return cells_[0][(row - 1) * kTextColumns + column - 1]; }

    // Grows whenever page 0 changes, so a backend presents only what is new.
    std::uint64_t revision() const { return revision_; }

private:
    void setPixel(int x, int y, int colour);
    void putCell(unsigned char ch);
    void scrollUp();
    // Drawing over pixels x1-x2, y1-y2 of page 0 makes their cells pictures.
    void forgetText(int x1, int y1, int x2, int y2);

    std::array<Page, 2> pages_{};
    std::array<TextCells, 2> cells_{};
    bool graphicsMode_ = false;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    int foreground_ = 7;
    int background_ = 0;
    std::uint64_t revision_ = 0;
};

}  // namespace vren
