#include "platform/backends/terminal/terminal_frame.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/png_file.h"

namespace vren {
namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';
constexpr int kTopHalfRows = kCellHeight / 2;

// The size message in black on light grey, as a status line.
constexpr std::uint8_t kMessageForeground = 0;
constexpr std::uint8_t kMessageBackground = 7;

// The PC numbers its colours blue 1, green 2, red 4 (+ 8 bright); ANSI numbers
// them red 1, green 2, blue 4 (bright as 90-97 and 100-107).
int ansiColourNumber(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

std::string colourCode(int colour, bool background, ColourMode mode) {
    if (colour == kTerminalDefaultColour) return background ? "49" : "39";
    if (mode == ColourMode::trueColour) {
        const std::uint32_t rgb = kPalette[colour];
        return std::string(background ? "48;2;" : "38;2;") + std::to_string(rgb >> 16) + ";" +
               std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF);
    }
    const int base = (colour & 8) ? (background ? 100 : 90) : (background ? 40 : 30);
    return std::to_string(base + ansiColourNumber(colour));
}

// The character a printed text cell shows: the PC's control-code symbols
// are left blank.
char32_t shownCharacter(unsigned char code) {
    if (code < 32 || code == 127) return U' ';
    return cp437ToUnicode(code);
}

// Writes the cells of `next` that differ from `shown`, moving the cursor only
// where a changed cell does not follow the one written before it.
std::string changedCells(const TerminalFrame& shown, const TerminalFrame& next, ColourMode mode) {
    std::string out;
    int cursorRow = 0, cursorColumn = 0;  // 0: not known
    int penForeground = -1, penBackground = -1;
    const TerminalSize size = next.size();
    for (int row = 1; row <= size.rows; ++row) {
        for (int column = 1; column <= size.columns; ++column) {
            const TerminalCell& cell = next.at(row, column);
            if (cell == shown.at(row, column)) continue;
            if (row != cursorRow || column != cursorColumn) {
                out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
            }
            if (cell.foreground != penForeground || cell.background != penBackground) {
                out += colourSequence(cell.foreground, cell.background, mode);
                penForeground = cell.foreground, penBackground = cell.background;
            }
            out += encodeUtf8(cell.ch);
            // Automatic wrap is off: after the last column the cursor stays put.
            cursorRow = row;
            cursorColumn = column < size.columns ? column + 1 : 0;
        }
    }
    return out;
}

}  // namespace

TerminalFrame::TerminalFrame(TerminalSize size)
    : size_(size), cells_(static_cast<std::size_t>(size.columns) * size.rows) {}

int dominantColour(const Screen& screen, int x, int y, int width, int height) {
    std::array<int, 16> counts{};
    for (int dy = 0; dy < height; ++dy) {
        for (int dx = 0; dx < width; ++dx) ++counts[screen.pixel(x + dx, y + dy) & 15];
    }
    return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

TerminalCell renderCell(const Screen& screen, int row, int column) {
    const TextCell& text = screen.textCell(row, column);
    if (text.printed) return {shownCharacter(text.ch), text.foreground, text.background};
    const int x = (column - 1) * kCellWidth, y = (row - 1) * kCellHeight;
    const auto top = static_cast<std::uint8_t>(dominantColour(screen, x, y, kCellWidth, kTopHalfRows));
    const auto bottom =
        static_cast<std::uint8_t>(dominantColour(screen, x, y + kTopHalfRows, kCellWidth, kCellHeight - kTopHalfRows));
    if (top == bottom) return {U' ', top, top};
    return {kUpperHalfBlock, top, bottom};
}

std::string sizeNeededText(TerminalSize size) {
    return "vrenmess needs a terminal of " + std::to_string(kTextColumns) + " x " + std::to_string(kTextRows) +
           " (this one is " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + ")";
}

TerminalFrame composeFrame(const Screen& screen, TerminalSize size) {
    TerminalFrame frame(size);
    const bool fits = size.columns >= kTextColumns && size.rows >= kTextRows;
    const int rows = fits ? kTextRows : std::min(kTextRows, size.rows - 1);
    const int columns = std::min(kTextColumns, size.columns);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) frame.at(row, column) = renderCell(screen, row, column);
    }
    if (fits || size.rows < 1) return frame;
    const std::string message = sizeNeededText(size);
    for (int column = 1; column <= size.columns; ++column) {
        const char ch = column <= static_cast<int>(message.size()) ? message[column - 1] : ' ';
        frame.at(size.rows, column) = {static_cast<char32_t>(ch), kMessageForeground, kMessageBackground};
    }
    return frame;
}

std::string colourSequence(int foreground, int background, ColourMode mode) {
    return "\x1b[" + colourCode(foreground, false, mode) + ";" + colourCode(background, true, mode) + "m";
}

std::string frameUpdate(const TerminalFrame& shown, const TerminalFrame& next, ColourMode mode) {
    if (shown.size() == next.size()) return changedCells(shown, next, mode);
    // Cleared in the default colours, the terminal shows a blank frame.
    return "\x1b[0m\x1b[2J" + changedCells(TerminalFrame(next.size()), next, mode);
}

}  // namespace vren
