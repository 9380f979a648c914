#include "platform/backends/terminal/sixel_picture.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/picture/png_file.h"

namespace vren {
namespace {

constexpr int kSixelRows = 6;
// Runs of at least this many equal sixels are sent as "!count sixel".
constexpr int kShortestRepeat = 4;

// A colour register for each PC colour, its red, green and blue in percent
// (the only form sixel has).
std::string colourDefinition(int colour) {
    // Packed as 0xRRGGBB; adding 127 before dividing rounds to the nearest percent, so 170 becomes
    // 17127 / 255 = 67.
    const std::uint32_t rgb = kPalette[colour];
    const auto percent = [](std::uint32_t v) { return std::to_string((v * 100 + 127) / 255); };
    return "#" + std::to_string(colour) + ";2;" + percent(rgb >> 16) + ";" + percent((rgb >> 8) & 0xFF) + ";" +
           percent(rgb & 0xFF);
}

// The colours of the image's pixels, line by line: source pixels picked by
// nearest neighbour.
std::vector<std::uint8_t> scaledPixels(const Page& page, int row, int first, int last, PixelSize cell) {
    const int width = (last - first + 1) * cell.width;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * cell.height);
    for (int y = 0; y < cell.height; ++y) {
        // Each cell is scaled by itself, here and across, so a cell gets the same pixels whichever
        // run it is sent in and partial updates join up with what is already shown.
        const int sourceY = (row - 1) * kCellHeight + y * kCellHeight / cell.height;
        for (int x = 0; x < width; ++x) {
            const int sourceX = (first - 1 + x / cell.width) * kCellWidth + (x % cell.width) * kCellWidth / cell.width;
            // The mask keeps the value within 0 to 15, which sixelImage() relies on when it
            // indexes its table of used colours.
            pixels[static_cast<std::size_t>(y) * width + x] = page[sourceY * kScreenWidth + sourceX] & 15;
        }
    }
    return pixels;
}

// A repeat of 4 takes three characters, "!4" and the sixel, so it is the first count that saves
// anything.
void appendRun(std::string& out, char sixel, int count) {
    if (count >= kShortestRepeat) {
        out += "!" + std::to_string(count) + sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

// One colour's sixels across the band from `top`, without the empty ones at
// its end, runs repeated.
std::string bandLine(const std::vector<std::uint8_t>& pixels, int width, int height, int top, int colour) {
    std::string sixels;
    for (int x = 0; x < width; ++x) {
        int bits = 0;
        for (int i = 0; i < kSixelRows && top + i < height; ++i) {
            if (pixels[static_cast<std::size_t>(top + i) * width + x] == colour) bits |= 1 << i;
        }
        // A sixel is '?' plus six bits, the top pixel lowest: pixels 0 and 2 set give 1 + 4 = 5,
        // sent as 'D'.
        sixels += static_cast<char>('?' + bits);
    }
    // With nothing but '?' the search returns npos, and npos + 1 wraps to 0, so the whole string
    // is erased and sixelImage() skips this colour.
    sixels.erase(sixels.find_last_not_of('?') + 1);
    std::string out;
    for (std::size_t at = 0; at < sixels.size();) {
        std::size_t end = at;
        while (end < sixels.size() && sixels[end] == sixels[at]) ++end;
        appendRun(out, sixels[at], static_cast<int>(end - at));
        at = end;
    }
    return out;
}

bool cellChanged(const Page& shown, const Page& next, int row, int column) {
    for (int y = (row - 1) * kCellHeight; y < row * kCellHeight; ++y) {
        const int at = y * kScreenWidth + (column - 1) * kCellWidth;
        if (!std::equal(&shown[at], &shown[at + kCellWidth], &next[at])) return true;
    }
    return false;
}

std::string cursorTo(int row, int column) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

// Whether the cell at row, column gets its image again.
bool drawnAgain(const Page* shown, const Page& next, const TextOverPicture* text, int row, int column) {
    const int i = (row - 1) * kTextColumns + column - 1;
    if (text && text->now[i]) return false;
    return !shown || (text && text->before[i]) || cellChanged(*shown, next, row, column);
}

// The images of the changed cells of grid row `row`, at terminal row
// `terminalRow`.
std::string changedRuns(const Page* shown, const Page& next, const TextOverPicture* text, int row, int terminalRow,
                        int left, PixelSize cell) {
    std::string out;
    for (int column = 1; column <= kTextColumns;) {
        if (!drawnAgain(shown, next, text, row, column)) {
            ++column;
            continue;
        }
        int last = column;
        while (last < kTextColumns && drawnAgain(shown, next, text, row, last + 1)) ++last;
        out += cursorTo(terminalRow, left + column) + sixelImage(next, row, column, last, cell);
        column = last + 1;
    }
    return out;
}

// Grid row `row` into the terminal's bottom row, by way of the row above
// it (`rowAbove` the grid row shown there, 0 for none).
std::string bottomRow(const Page& next, int row, int rowAbove, const GridPlacement& place, PixelSize cell,
                      int rows) {
    // An image drawn in the last row can make the terminal scroll the whole screen, so this one is
    // drawn a row higher and then moved down.
    const std::string wholeRow = sixelImage(next, row, 1, kTextColumns, cell);
    // Limit scrolling to the last two rows, "29;30r" on a terminal of 30, so that the "\x1b[T"
    // below moves only these down by one. The bare "\x1b[r" then gives the whole screen back.
    std::string out = "\x1b[" + std::to_string(rows - 1) + ";" + std::to_string(rows) + "r";
    out += cursorTo(rows - 1, place.left + 1) + wholeRow + "\x1b[T\x1b[r";
    // The row above served as the drawing place and is blank after the scroll, so its own picture
    // is drawn again in full.
    if (rowAbove != 0) out += cursorTo(rows - 1, place.left + 1) + sixelImage(next, rowAbove, 1, kTextColumns, cell);
    return out;
}

}  // namespace

std::string sixelImage(const Page& page, int row, int first, int last, PixelSize cell) {
    const int width = (last - first + 1) * cell.width;
    const std::vector<std::uint8_t> pixels = scaledPixels(page, row, first, last, cell);
    std::array<bool, 16> used{};
    for (const std::uint8_t colour : pixels) used[colour] = true;
    // 9: square pixels; 1: bits left 0 stay as they are.
    std::string out = "\x1bP9;1q\"1;1;" + std::to_string(width) + ";" + std::to_string(cell.height);
    for (int colour = 0; colour < 16; ++colour) {
        if (used[colour]) out += colourDefinition(colour);
    }
    for (int top = 0; top < cell.height; top += kSixelRows) {
        bool firstColour = true;
        for (int colour = 0; colour < 16; ++colour) {
            if (!used[colour]) continue;
            const std::string line = bandLine(pixels, width, cell.height, top, colour);
            if (line.empty()) continue;
            // "$" goes back to the start of the band, so each further colour is laid over the ones
            // before it; the first has no need of it.
            out += (firstColour ? "#" : "$#") + std::to_string(colour) + line;
            firstColour = false;
        }
        // "-" moves to the next band and is left out after the last: height 16 has bands at 0, 6
        // and 12, with two moves between them.
        if (top + kSixelRows < cell.height) out += "-";
    }
    return out + "\x1b\\";
}

std::string sixelUpdate(const Page* shown, const Page& next, const GridPlacement& place, PixelSize cell,
                        TerminalSize size, const TextOverPicture* text, bool* bottomRowMoved) {
    std::string out;
    int bottomGridRow = 0, aboveBottom = 0;
    for (int row = 1; row <= kTextRows; ++row) {
        const int terminalRow = place.terminalRow(row);
        if (terminalRow == 0) continue;
        if (terminalRow == size.rows - 1) aboveBottom = row;
        if (terminalRow < size.rows || size.rows < 2) {
            out += changedRuns(shown, next, text, row, terminalRow, place.left, cell);
        } else if (!shown || changedRuns(shown, next, text, row, terminalRow, place.left, cell) != "") {
            bottomGridRow = row;
        }
    }
    if (bottomGridRow != 0) out += bottomRow(next, bottomGridRow, aboveBottom, place, cell, size.rows);
    if (bottomRowMoved) *bottomRowMoved = bottomGridRow != 0;
    return out;
}

}  // namespace vren
