#include "platform/picture/screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/picture/image_array.h"
#include "platform/picture/image_layout.h"
#include "platform/run_end.h"

namespace vren {
namespace {

// The 256 cells of the PC's 8 x 14 text font, rendered from the EGA font at
// build time: 14 rows per cell, leftmost pixel in bit 7.
constexpr unsigned char kTextFont[256][kCellHeight] = {
#include "text_font_8x14.inc"
};

// For each glyph row pattern, 0xFF in the bytes of its lit pixels (the
// leftmost pixel first in memory), so that a row is two masks, not eight tests.
constexpr std::array<std::uint64_t, 256> kRowMasks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        for (int x = 0; x < kCellWidth; ++x) {
            if (bits & (0x80 >> x)) masks[bits] |= std::uint64_t{0xFF} << (8 * x);
        }
    }
    return masks;
}();

constexpr std::uint64_t kEveryByte = 0x0101010101010101u;

// The cell that holds pixel row y, column x; rows and columns from 1.
int rowOf(int y) { return y / kCellHeight + 1; }
int columnOf(int x) { return x / kCellWidth + 1; }

PixelArea clipped(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return {std::max(x1, 0), std::max(y1, 0), std::min(x2, kScreenWidth - 1), std::min(y2, kScreenHeight - 1)};
}

PixelArea joined(const PixelArea& a, const PixelArea& b) {
    if (a.empty()) return b;
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

}  // namespace

Screen::Screen() = default;

void Screen::enterGraphicsMode() {
    // The pages are made blank: only pages drawn on since are cleared again.
    if (revision_ != 0) pages_[0].fill(0);
    if (pageOneWritten_) pages_[1].fill(0);
    cells_ = {};
    if (DrawingWatcher* w = watching()) w->cleared();
    graphicsMode_ = true;
    cursorRow_ = cursorColumn_ = 1;
    changed({0, 0, kScreenWidth - 1, kScreenHeight - 1});
}

void Screen::clearScreen() {
    fillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 0);
    for (int i = 0; i < kTextColumns * kTextRows; ++i) setCell(i, TextCell{});
    cursorRow_ = cursorColumn_ = 1;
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

void Screen::changed(const PixelArea& area) {
    ++revision_;
    for (int band = area.y1 / kCellHeight; band <= area.y2 / kCellHeight; ++band) {
        const PixelArea inBand{area.x1, std::max(area.y1, band * kCellHeight), area.x2,
                               std::min(area.y2, band * kCellHeight + kCellHeight - 1)};
        changedBands_[band] = joined(changedBands_[band], inBand);
    }
    if (DrawingWatcher* w = watching()) w->pixelsChanged(area);
}

std::vector<PixelArea> Screen::takeChangedAreas() {
    std::vector<PixelArea> areas;
    for (PixelArea& band : changedBands_) {
        if (!band.empty()) areas.push_back(band);
        band = PixelArea{};
    }
    return areas;
}

void Screen::writeRow(int x, int y, const std::uint8_t* colours, int count) {
    std::uint8_t* row = &pages_[0][y * kScreenWidth + x];
    // Most rows a page copy or a redraw writes are as they were: the C
    // library's compare, many bytes at a time, says so before the byte loop.
    if (std::memcmp(colours, row, static_cast<std::size_t>(count)) == 0) return;
    const auto [first, unused] = std::mismatch(colours, colours + count, row);
    int last = count - 1;
    while (colours[last] == row[last]) --last;
    const int from = static_cast<int>(first - colours);
    std::copy(colours + from, colours + last + 1, row + from);
    changed({x + from, y, x + last, y});
}

void Screen::setCell(int index, const TextCell& cell) {
    TextCell& now = cells_[0][index];
    if (now.ch == cell.ch && now.foreground == cell.foreground && now.background == cell.background &&
        now.printed == cell.printed) {
        return;
    }
    now = cell;
    ++revision_;
}

void Screen::scrollUp() {
    Page& p = pages_[0];
    const int rowPixels = kCellHeight * kScreenWidth;
    std::copy(p.begin() + rowPixels, p.end(), p.begin());
    std::fill(p.end() - rowPixels, p.end(), 0);
    TextCells& cells = cells_[0];
    std::copy(cells.begin() + kTextColumns, cells.end(), cells.begin());
    std::fill(cells.end() - kTextColumns, cells.end(), TextCell{});
    changed({0, 0, kScreenWidth - 1, kScreenHeight - 1});
}

void Screen::forgetText(int x1, int y1, int x2, int y2) {
    for (int row = rowOf(y1); row <= rowOf(y2); ++row) {
        for (int column = columnOf(x1); column <= columnOf(x2); ++column) {
            const int index = (row - 1) * kTextColumns + column - 1;
            if (cells_[0][index].printed) setCell(index, TextCell{});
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

// A glyph row at a time: the row's eight colours are made from two masks and
// written only where they differ from what is there.
void Screen::putCell(unsigned char ch) {
    const int index = (cursorRow_ - 1) * kTextColumns + cursorColumn_ - 1;
    // A printed cell holds exactly its glyph's pixels (whatever draws over
    // it makes it a picture cell): the same character again changes nothing.
    // That is the common case (a field reprinted for one changed character),
    // so it is decided here and the drawing kept out of line.
    const TextCell& now = cells_[0][index];
    if (now.printed && now.ch == ch && now.foreground == foreground_ && now.background == background_) return;
    drawCell(index, ch);
}

void Screen::drawCell(int index, unsigned char ch) {
    const TextCell cell{ch, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_), true};
    const int left = (cursorColumn_ - 1) * kCellWidth;
    const int top = (cursorRow_ - 1) * kCellHeight;
    const std::uint64_t lit = kEveryByte * static_cast<std::uint64_t>(foreground_);
    const std::uint64_t unlit = kEveryByte * static_cast<std::uint64_t>(background_);
    // The glyph's rows go straight into the page; what changed is noted once
    // for the cell, as the rows from the first to the last that changed.
    int firstChanged = kCellHeight, lastChanged = -1;
    for (int y = 0; y < kCellHeight; ++y) {
        const std::uint64_t mask = kRowMasks[kTextFont[ch][y]];
        const std::uint64_t colours = (lit & mask) | (unlit & ~mask);
        std::uint8_t* at = &pages_[0][(top + y) * kScreenWidth + left];
        if (std::memcmp(at, &colours, sizeof colours) == 0) continue;
        std::memcpy(at, &colours, sizeof colours);
        firstChanged = std::min(firstChanged, y), lastChanged = y;
    }
    if (lastChanged >= 0) changed({left, top + firstChanged, left + kCellWidth - 1, top + lastChanged});
    setCell(index, cell);
}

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
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
    printLine(digits);
}

void Screen::copyPage(int from, int to) {
    if (to != 0) {
        pages_[to] = pages_[from];
        cells_[to] = cells_[from];
        pageOneWritten_ = true;
        if (DrawingWatcher* w = watching()) w->pageCopied(from, to);
        return;
    }
    for (int y = 0; y < kScreenHeight; ++y) writeRow(0, y, &pages_[from][y * kScreenWidth], kScreenWidth);
    for (int i = 0; i < kTextColumns * kTextRows; ++i) setCell(i, cells_[from][i]);
    if (DrawingWatcher* w = watching()) told(w->pageCopied(from, to));
}

void Screen::fillBox(int x1, int y1, int x2, int y2, int colour) {
    const PixelArea area = clipped(x1, y1, x2, y2);
    if (area.empty()) return;
    std::array<std::uint8_t, kScreenWidth> row;
    row.fill(static_cast<std::uint8_t>(colour & 15));
    for (int y = area.y1; y <= area.y2; ++y) writeRow(area.x1, y, row.data(), area.x2 - area.x1 + 1);
    forgetText(area.x1, area.y1, area.x2, area.y2);
}

void Screen::drawBox(int x1, int y1, int x2, int y2, int colour) {
    fillBox(x1, y1, x2, y1, colour);
    fillBox(x1, y2, x2, y2, colour);
    fillBox(x1, y1, x1, y2, colour);
    fillBox(x2, y1, x2, y2, colour);
    const PixelArea outline = clipped(x1, y1, x2, y2);
    DrawingWatcher* w = watching();
    if (!outline.empty() && w) told(w->boxDrawn(outline, colour));
}

void Screen::markFontText(int x, int y, int pitch, int height, std::string_view text) {
    if (DrawingWatcher* w = watching()) told(w->fontTextDrawn(pages_[0], x, y, pitch, height, text));
}

void Screen::drawImage(int x, int y, const ImageArray& image, std::size_t element, std::string_view what,
                       FailingOperation where) {
    // The failure texts are made only when needed: glyphs are drawn by the thousand.
    const auto name = [&] { return what.empty() ? std::string("an image") : std::string(what); };
    const std::size_t start = 2 * (element - 1);
    if (element < 1 || start + 4 > image.sizeBytes()) {
        failureStop("Illegal function call", name() + ": element " + std::to_string(element) + " lies outside its array",
                    where);
    }
    const int width = image.word(element);
    const int height = image.word(element + 1);
    if (width == 0 || height == 0) return;
    const auto placed = [&] {
        return name() + ", " + std::to_string(width) + " x " + std::to_string(height) + " at " + std::to_string(x) +
               "," + std::to_string(y) + ",";
    };
    if (x < 0 || y < 0 || x + width - 1 > kScreenWidth - 1 || y + height - 1 > kScreenHeight - 1) {
        failureStop("Illegal function call", placed() + " does not fit on the 640 x 350 screen", where);
    }
    if (start + imageSizeBytes(width, height) > image.sizeBytes()) {
        failureStop("Illegal function call", placed() + " runs past the end of its array", where);
    }
    const auto bytes = image.bytes();
    const std::size_t planeRowsBytes = 4 * static_cast<std::size_t>((width + 7) / 8);
    std::array<std::uint8_t, kScreenWidth> row;
    for (int r = 0; r < height; ++r) {
        decodePlanarRow(bytes.subspan(start + 4 + planeRowsBytes * r, planeRowsBytes),
                        std::span(row).first(width));
        writeRow(x, y + r, row.data(), width);
    }
    forgetText(x, y, x + width - 1, y + height - 1);
}

}  // namespace vren
