// The graphics display: two pages of 640 x 350 colour indices (0-15), the
// 80 x 25 grid of 8 x 14 text cells with a text cursor and colours, and the
// drawing services. Page 0 is the visible page and the one drawn on; page 1
// is a save area. Plain memory: every backend shows page 0 of this object;
// one that shows it as text is told what is drawn (DrawingWatcher).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/failing_operation.h"

namespace vren {

class ImageArray;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

using Page = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

// What a text cell last received, while no drawing has touched it since:
// printing the same again changes nothing, and a terminal can show the
// character itself instead of its pixels.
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

// Told what is drawn besides pixels and printed characters, for a display
// that shows page 0 as text (the terminal keeps the bitmap font's text and
// the frames from it); the screen keeps none of that itself. Areas are on
// the screen, corners included. The calls that return say whether what the
// watcher keeps changed: the screen's revision grows.
class DrawingWatcher {
public:
    virtual ~DrawingWatcher() = default;
    virtual void cleared() = 0;                             // graphics mode entered: both pages blank
    virtual void pixelsChanged(const PixelArea& area) = 0;  // any pixels of page 0
    virtual bool pageCopied(int from, int to) = 0;
    virtual bool boxDrawn(const PixelArea& outline, int colour) = 0;
    // Text in the bitmap font, drawn on `page` from (x, y), one glyph of
    // `pitch` x `height` pixels a character.
    virtual bool fontTextDrawn(const Page& page, int x, int y, int pitch, int height, std::string_view text) = 0;
};

// The watcher belongs to the screen it watches: a copy of a screen (a test's
// picture of a moment) has none; a moved screen takes it along.
class WatcherSlot {
public:
    WatcherSlot() = default;
    WatcherSlot(const WatcherSlot&) {}
    WatcherSlot(WatcherSlot&&) = default;
    WatcherSlot& operator=(const WatcherSlot&) {
        watcher.reset();
        return *this;
    }
    WatcherSlot& operator=(WatcherSlot&&) = default;
    std::unique_ptr<DrawingWatcher> watcher;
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
    // glyph of `pitch` x `height` pixels a character (a terminal shows it as
    // characters).
    void markFontText(int x, int y, int pitch, int height, std::string_view text);

    // Tells `watcher` what is drawn from now on; the screen keeps it.
    void watch(std::unique_ptr<DrawingWatcher> watcher) { watcher_.watcher = std::move(watcher); }
    const DrawingWatcher* watcher() const { return watcher_.watcher.get(); }

    // Draws the image whose width word is `element` of `image`, top-left at
    // (x, y), by replacement. An image that does not fit on the screen, or
    // whose data runs past the end of its array, stops the run with
    // "Illegal function call"; one of width or height 0 draws nothing.
    // `what` names the image for the failure's detail ("the face \VREN\..."),
    // `where` the operation for the failure line's address.
    void drawImage(int x, int y, const ImageArray& image, std::size_t element, std::string_view what = {},
                   FailingOperation where = FailingOperation::unnamed);

    std::uint8_t pixel(int x, int y, int page = 0) const { return pages_[page][y * kScreenWidth + x]; }
    const Page& page(int n) const { return pages_[n]; }
    // The text cell at row, column (from 1) of page 0.
    const TextCell& textCell(int row, int column) const { return cells_[0][(row - 1) * kTextColumns + column - 1]; }

    // Grows whenever a pixel, a printed cell of page 0 or what the watcher keeps really changes (drawing the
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
    DrawingWatcher* watching() const { return watcher_.watcher.get(); }
    // What the watcher said: a change grows the revision.
    void told(bool changed) {
        if (changed) ++revision_;
    }

    std::array<Page, 2> pages_{};
    std::array<TextCells, 2> cells_{};  // what each page's cells last received
    WatcherSlot watcher_;
    std::array<PixelArea, kTextRows> changedBands_{};
    bool graphicsMode_ = false;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    int foreground_ = 7;
    int background_ = 0;
    std::uint64_t revision_ = 0;  // no change to page 0 yet: it is as made, blank
    bool pageOneWritten_ = false;  // page 1 is as made, blank, until a copy
};

}  // namespace vren
