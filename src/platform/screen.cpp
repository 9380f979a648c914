/*
 * Paints text, boxes and images into page 0, one colour index a pixel, and records beside the
 * pixels which characters were printed where. Text runs from printText through putCell, which
 * paints a glyph and marks its cell; fillBox and drawImage paint over pixels and then call
 * forgetText, so a cell still marked as printed matches its pixels. setPixel and forgetText leave
 * revision_ alone, so their callers raise it once the drawing is done.
 */
#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/image_array.h"
#include "platform/run_end.h"

namespace vren {
namespace {

// The 256 cells of the PC's 8 x 14 text font, rendered from the EGA font at
// build time: 14 rows per cell, leftmost pixel in bit 7.
constexpr unsigned char kTextFont[256][kCellHeight] = {
#include "text_font_8x14.inc"
};

// For each byte of a plane row, its eight bits spread over eight bytes,
// the top bit into the lowest byte (the leftmost pixel): one plane's share
// of eight pixels' colour indices.
constexpr std::array<std::uint64_t, 256> kSpreadBits = [] {
    std::array<std::uint64_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        for (int k = 0; k < 8; ++k) {
            // Byte 0x81 sets bits 0 and 56: its top bit lands in the lowest byte, its bottom bit
            // in the highest.
            if (byte & (0x80 >> k)) table[byte] |= std::uint64_t{1} << (8 * k);
        }
    }
    return table;
}();

}  // namespace

Screen::Screen() = default;

void Screen::enterGraphicsMode() {
    for (Page& p : pages_) p.fill(0);
    cells_ = {};
    graphicsMode_ = true;
    cursorRow_ = cursorColumn_ = 1;
    ++revision_;
}

void Screen::clearScreen() {
    pages_[0].fill(0);
    cells_[0] = {};
    cursorRow_ = cursorColumn_ = 1;
    ++revision_;
}

void Screen::setTextColor(int foreground) { foreground_ = foreground & 15; }

void Screen::setTextColors(int foreground, int background) {
    foreground_ = foreground & 15;
    background_ = background & 15;
}

void Screen::moveCursor(int row, int column) {
    cursorRow_ = std::clamp(row, 1, kTextRows);
    cursorColumn_ = std::clamp(column, 1, kTextColumns);
}

// Does no range check: x and y must already be on the screen, since x = 640 would land on the
// first pixel of the next row.
void Screen::setPixel(int x, int y, int colour) {
    pages_[0][y * kScreenWidth + x] = static_cast<std::uint8_t>(colour);
}

void Screen::scrollUp() {
    Page& p = pages_[0];
    const int rowPixels = kCellHeight * kScreenWidth;
    // The ranges overlap, which std::copy allows here because the target starts before the source.
    // One text row is 14 x 640 = 8960 pixels.
    std::copy(p.begin() + rowPixels, p.end(), p.begin());
    std::fill(p.end() - rowPixels, p.end(), 0);
    TextCells& cells = cells_[0];
    std::copy(cells.begin() + kTextColumns, cells.end(), cells.begin());
    std::fill(cells.end() - kTextColumns, cells.end(), TextCell{});
    ++revision_;
}

// A cell touched by a single pixel counts: x from 7 to 8 unmarks the first two columns. The
// corners must be in order and on the screen, as both callers ensure.
void Screen::forgetText(int x1, int y1, int x2, int y2) {
    for (int row = y1 / kCellHeight; row <= y2 / kCellHeight; ++row) {
        for (int column = x1 / kCellWidth; column <= x2 / kCellWidth; ++column) {
            cells_[0][row * kTextColumns + column].printed = false;
        }
    }
}

void Screen::newLine() {
    cursorColumn_ = 1;
    if (cursorRow_ < kTextRows) {
        ++cursorRow_;
    } else {
        scrollUp();
    }
}

void Screen::putCell(unsigned char ch) {
    const int left = (cursorColumn_ - 1) * kCellWidth;
    const int top = (cursorRow_ - 1) * kCellHeight;
    for (int y = 0; y < kCellHeight; ++y) {
        const unsigned char bits = kTextFont[ch][y];
        for (int x = 0; x < kCellWidth; ++x) {
            setPixel(left + x, top + y, (bits & (0x80 >> x)) ? foreground_ : background_);
        }
    }
    cells_[0][(cursorRow_ - 1) * kTextColumns + cursorColumn_ - 1] =
        TextCell{ch, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_), true};
    ++revision_;
}

// The cursor moves on right after column 80, so a character put in the last cell of row 25 scrolls
// the page at once. A line feed in the text is painted as a glyph and starts no new row.
void Screen::printText(std::string_view text) {
    for (char ch : text) {
        putCell(static_cast<unsigned char>(ch));
        if (cursorColumn_ < kTextColumns) {
            ++cursorColumn_;
        } else {
            newLine();
        }
    }
}

void Screen::printLine(std::string_view text) {
    printText(text);
    newLine();
}

void Screen::printNumberField(int n, int width) {
    std::string digits = std::to_string(n);
    // 42 in width 5 gets three leading spaces; a number too wide is printed in full. The
    // subtraction is unsigned, so the test has to come first.
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
    printLine(digits);
}

void Screen::copyPage(int from, int to) {
    pages_[to] = pages_[from];
    // The cells travel with the pixels, so text brought back to page 0 can again be shown as
    // characters.
    cells_[to] = cells_[from];
    if (to == 0) ++revision_;
}

void Screen::fillBox(int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min(x2, kScreenWidth - 1), y2 = std::min(y2, kScreenHeight - 1);
    // Clipping leaves a box that lies wholly off the screen reversed: x 700 to 720 becomes 700 to
    // 639, and nothing is drawn.
    if (x1 > x2 || y1 > y2) return;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) setPixel(x, y, colour & 15);
    }
    forgetText(x1, y1, x2, y2);
    ++revision_;
}

void Screen::drawBox(int x1, int y1, int x2, int y2, int colour) {
    fillBox(x1, y1, x2, y1, colour);
    fillBox(x1, y2, x2, y2, colour);
    fillBox(x1, y1, x1, y2, colour);
    fillBox(x2, y1, x2, y2, colour);
}

void Screen::drawImage(int x, int y, const ImageArray& image, std::size_t element, std::string_view what,
                       std::source_location where) {
    const std::string name = what.empty() ? "an image" : std::string(what);
    // Elements are two-byte words counted from 1, so element 3 starts at byte 4. Element 0 wraps
    // round here and is refused by the next test.
    const std::size_t start = 2 * (element - 1);
    if (element < 1 || start + 4 > image.sizeBytes()) {
        failureStop("Illegal function call", name + ": element " + std::to_string(element) + " lies outside its array",
                    where);
    }
    const int width = image.word(element);
    const int height = image.word(element + 1);
    if (width == 0 || height == 0) return;
    const std::string placed = name + ", " + std::to_string(width) + " x " + std::to_string(height) + " at " +
                               std::to_string(x) + "," + std::to_string(y) + ",";
    if (x < 0 || y < 0 || x + width - 1 > kScreenWidth - 1 || y + height - 1 > kScreenHeight - 1) {
        failureStop("Illegal function call", placed + " does not fit on the 640 x 350 screen", where);
    }
    if (start + imageSizeBytes(width, height) > image.sizeBytes()) {
        failureStop("Illegal function call", placed + " runs past the end of its array", where);
    }
    // A row of the image is its four plane rows; byte b of each holds the
    // plane's bits of pixels 8b to 8b + 7, the leftmost in the top bit.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    const std::uint8_t* planeRows = image.bytes().data() + start + 4;
    for (int r = 0; r < height; ++r, planeRows += 4 * rowBytes) {
        std::uint8_t* out = pages_[0].data() + (y + r) * kScreenWidth + x;
        for (std::size_t b = 0; b < rowBytes; ++b) {
            // Each spread byte is 0 or 1, so shifts of up to 3 stay within it; a pixel set in
            // planes 0 and 2 gets 1 + 4 = 5.
            const std::uint64_t eight = kSpreadBits[planeRows[b]] | kSpreadBits[planeRows[rowBytes + b]] << 1 |
                                        kSpreadBits[planeRows[2 * rowBytes + b]] << 2 |
                                        kSpreadBits[planeRows[3 * rowBytes + b]] << 3;
            // At width 12 the second byte yields 4 pixels, so padding bits do not overwrite what
            // lies to the right of the image.
            const std::size_t count = std::min<std::size_t>(8, static_cast<std::size_t>(width) - 8 * b);
            for (std::size_t k = 0; k < count; ++k) out[8 * b + k] = static_cast<std::uint8_t>(eight >> (8 * k));
        }
    }
    forgetText(x, y, x + width - 1, y + height - 1);
    ++revision_;
}

}  // namespace vren
