#include "platform/backends/terminal/terminal_frame.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/backends/terminal/text_marks.h"
#include "platform/keys/cp437.h"
#include "platform/picture/png_file.h"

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

// Whether text is lighter behind than in front, as in a highlighted row:
// without colours such a cell is shown in reverse video.
int brightness(int colour) {
    const std::uint32_t rgb = kPalette[colour & 15];
    return static_cast<int>((rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF));
}

// Without aixterm codes: the eight colours, bold for a bright foreground;
// a bright background is blink where the terminal takes it so (ANSI-BBS
// terminals' bright backgrounds), else shown as its dark twin.
std::string basicColourSequence(int foreground, int background, bool blinkIsBright) {
    std::string out = "\x1b[0";
    if (foreground != kTerminalDefaultColour) {
        if (foreground & 8) out += ";1";
        out += ";" + std::to_string(30 + ansiColourNumber(foreground & 7));
    }
    if (background != kTerminalDefaultColour) {
        if ((background & 8) && blinkIsBright) out += ";5";
        out += ";" + std::to_string(40 + ansiColourNumber(background & 7));
    }
    return out + "m";
}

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

bool printedIn(const Screen& screen, int row, int column, std::uint8_t colour) {
    if (column < 1 || column > kTextColumns) return false;
    const TextCell& cell = screen.textCell(row, column);
    return cell.printed && cell.foreground == colour;
}

// Whether a printed character stands in a colour of its own beside text
// of another: a printed neighbour in the row starts a run of two or more
// in its colour, and no printed neighbour has this one's colour. Blanks
// and blocks show without colours as they are and are never marked.
bool standsOut(const Screen& screen, int row, int column) {
    const TextCell& cell = screen.textCell(row, column);
    if (cell.ch == ' ' || cell.ch == 0 || cell.ch == 255 || (cell.ch >= 176 && cell.ch <= 223)) return false;
    bool besideARun = false;
    for (const int step : {-1, 1}) {
        const int neighbour = column + step;
        if (neighbour < 1 || neighbour > kTextColumns || !screen.textCell(row, neighbour).printed) continue;
        const std::uint8_t colour = screen.textCell(row, neighbour).foreground;
        if (colour == cell.foreground) return false;
        besideARun = besideARun || printedIn(screen, row, neighbour + step, colour);
    }
    return besideARun;
}

std::string cellText(char32_t ch, TerminalAbilities abilities) {
    // Without colours the two halves of a picture cell cannot be told apart.
    if (abilities.colours == ColourMode::none && ch == kUpperHalfBlock) ch = U' ';
    switch (abilities.characters) {
    case Characters::ascii: return std::string(1, asciiStandIn(ch));
    case Characters::cp437: {
        const unsigned char code = unicodeToCp437(ch).value_or('?');
        return std::string(1, code < 32 || code == 127 ? ' ' : static_cast<char>(code));  // never a control
    }
    case Characters::utf8: break;
    }
    return encodeUtf8(ch);
}

// Writes the cells of `next` that differ from `shown`, moving the cursor only
// where a changed cell does not follow the one written before it.
std::string changedCells(const TerminalFrame& shown, const TerminalFrame& next, TerminalAbilities abilities) {
    const ColourMode mode = abilities.colours;
    // A BBS client may not take the mode that stops a character in the last
    // cell from moving the cursor on: there it would scroll the screen.
    const bool rollsTheScreen = abilities.characters == Characters::cp437;
    std::string out;
    int cursorRow = 0, cursorColumn = 0;  // 0: not known
    std::string pen;  // the colours last set, as their sequence
    const TerminalSize size = next.size();
    for (int row = 1; row <= size.rows; ++row) {
        for (int column = 1; column <= size.columns; ++column) {
            const TerminalCell& cell = next.at(row, column);
            if (cell == shown.at(row, column) || cell.ch == kLeftToPicture ||
                (rollsTheScreen && row == size.rows && column == size.columns)) {
                continue;
            }
            if (row != cursorRow || column != cursorColumn) {
                out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
            }
            if (std::string colours = colourSequence(cell.foreground, cell.background, mode, cell.highlighted);
                colours != pen) {
                out += colours;
                pen = std::move(colours);
            }
            out += cellText(cell.ch, abilities);
            // Automatic wrap is off: after the last column the cursor stays put.
            cursorRow = row;
            cursorColumn = column < size.columns ? column + 1 : 0;
        }
    }
    return out;
}

using Overlay = std::array<std::optional<TerminalCell>, kTextColumns * kTextRows>;

int cellIndex(int row, int column) { return (row - 1) * kTextColumns + column - 1; }

// A line-drawing character in the frame's colour over the main colour of the
// part of its cell inside the frame: a panel's lines over the panel.
TerminalCell frameCell(const Screen& screen, int row, int column, char32_t ch, const FrameMark& frame) {
    const int x1 = std::max((column - 1) * kCellWidth, frame.outline.x1 + 1);
    const int y1 = std::max((row - 1) * kCellHeight, frame.outline.y1 + 1);
    const int x2 = std::min(column * kCellWidth - 1, frame.outline.x2 - 1);
    const int y2 = std::min(row * kCellHeight - 1, frame.outline.y2 - 1);
    const auto behind = x1 <= x2 && y1 <= y2 ? static_cast<std::uint8_t>(dominantColour(screen, x1, y1, x2 - x1 + 1,
                                                                                       y2 - y1 + 1))
                                             : std::uint8_t{0};
    return {ch, frame.colour, behind};
}

void addFrame(Overlay& over, const Screen& screen, const FrameMark& frame) {
    const int top = frame.outline.y1 / kCellHeight + 1, bottom = frame.outline.y2 / kCellHeight + 1;
    const int left = frame.outline.x1 / kCellWidth + 1, right = frame.outline.x2 / kCellWidth + 1;
    const auto put = [&](int row, int column, char32_t ch) {
        over[cellIndex(row, column)] = frameCell(screen, row, column, ch, frame);
    };
    for (int column = left; column <= right; ++column) {
        const bool end = top != bottom && left != right && (column == left || column == right);
        const bool vertical = left == right;
        put(top, column, vertical ? U'\u2502' : end ? (column == left ? U'\u250C' : U'\u2510') : U'\u2500');
        if (bottom != top) {
            put(bottom, column, vertical ? U'\u2502' : end ? (column == left ? U'\u2514' : U'\u2518') : U'\u2500');
        }
    }
    for (int row = top + 1; row < bottom; ++row) {
        put(row, left, U'\u2502');
        put(row, right, U'\u2502');
    }
}

// The cells that frames and bitmap-font text take over the picture; the
// text goes over the frames.
Overlay marksOverlay(const Screen& screen) {
    Overlay over;
    for (const FrameMark& frame : marksOf(screen).frames()) addFrame(over, screen, frame);
    for (const FontMark& mark : marksOf(screen).fontText()) {
        const char32_t ch = mark.foreground == mark.background ? U' ' : shownCharacter(mark.ch);
        over[cellIndex(mark.row, mark.column)] = TerminalCell{ch, mark.foreground, mark.background};
    }
    return over;
}

}  // namespace

GridMask textCells(const Screen& screen) {
    const Overlay over = marksOverlay(screen);
    GridMask text{};
    for (int row = 1; row <= kTextRows; ++row) {
        for (int column = 1; column <= kTextColumns; ++column) {
            const int i = cellIndex(row, column);
            text[i] = over[i].has_value() || screen.textCell(row, column).printed;
        }
    }
    return text;
}

char asciiStandIn(char32_t ch) {
    if (ch < 32) return ' ';
    if (ch < 127) return static_cast<char>(ch);
    if (ch == U'\u2500' || ch == U'\u2501' || ch == U'\u2550') return '-';
    if (ch == U'\u2502' || ch == U'\u2503' || ch == U'\u2551') return '|';
    if (ch >= U'\u2500' && ch <= U'\u257F') return '+';
    if (ch == kUpperHalfBlock) return ' ';  // the cell's lower colour stands for it
    if (ch >= U'\u2580' && ch <= U'\u259F') return '#';
    return '?';
}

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
    if (text.printed) {
        const bool highlighted = brightness(text.background) > brightness(text.foreground) || standsOut(screen, row, column);
        return {shownCharacter(text.ch), text.foreground, text.background, highlighted};
    }
    const int x = (column - 1) * kCellWidth, y = (row - 1) * kCellHeight;
    const auto top = static_cast<std::uint8_t>(dominantColour(screen, x, y, kCellWidth, kTopHalfRows));
    const auto bottom =
        static_cast<std::uint8_t>(dominantColour(screen, x, y + kTopHalfRows, kCellWidth, kCellHeight - kTopHalfRows));
    if (top == bottom) return {U' ', top, top};
    return {kUpperHalfBlock, top, bottom};
}

std::string sizeNeededText(TerminalSize size, TerminalSize needed) {
    const std::string want = std::to_string(needed.columns) + " x " + std::to_string(needed.rows);
    const std::string have = std::to_string(size.columns) + " x " + std::to_string(size.rows);
    const std::string forms[] = {"vrenmess needs a terminal of " + want + " (this one is " + have + ")",
                                 "needs " + want + ", this is " + have, "needs " + want,
                                 std::to_string(needed.columns) + "x" + std::to_string(needed.rows)};
    for (const std::string& form : forms) {
        if (static_cast<int>(form.size()) <= size.columns) return form;
    }
    return forms[std::size(forms) - 1].substr(0, static_cast<std::size_t>(std::max(size.columns, 0)));
}

int pictureOnlyRow(const Screen& screen) {
    std::array<bool, kTextRows + 1> holdsText{};
    for (const FontMark& mark : marksOf(screen).fontText()) holdsText[mark.row] = true;
    for (const FrameMark& frame : marksOf(screen).frames()) {
        for (int row = frame.outline.y1 / kCellHeight + 1; row <= frame.outline.y2 / kCellHeight + 1; ++row) {
            holdsText[row] = true;
        }
    }
    for (int row = kTextRows; row >= 1; --row) {
        if (holdsText[row]) continue;
        bool printed = false;
        for (int column = 1; column <= kTextColumns && !printed; ++column) printed = screen.textCell(row, column).printed;
        if (!printed) return row;
    }
    return 0;
}

GridPlacement placeGrid(const Screen& screen, TerminalSize size) {
    GridPlacement place;
    const bool wide = size.columns >= kTextColumns;
    if (wide && size.rows >= kTextRows) {
        place.top = (size.rows - kTextRows) / 2;
        place.left = (size.columns - kTextColumns) / 2;
        return place;
    }
    const int shortRow = pictureOnlyRow(screen);
    if (shortRow != 0) place.needed.rows = kTextRows - 1;
    place.whole = wide && size.rows == kTextRows - 1 && shortRow != 0;
    if (place.whole) {
        place.left = (size.columns - kTextColumns) / 2;
        place.leftOutRow = shortRow;
    }
    return place;
}

TerminalFrame composeFrame(const Screen& screen, TerminalSize size) {
    TerminalFrame frame(size);
    const GridPlacement place = placeGrid(screen, size);
    const int lastRow = place.whole ? size.rows : size.rows - 1;
    const int columns = std::min(kTextColumns, size.columns);
    const Overlay over = marksOverlay(screen);
    for (int row = 1; row <= kTextRows; ++row) {
        const int shownRow = place.terminalRow(row);
        if (shownRow == 0 || shownRow > lastRow) continue;
        for (int column = 1; column <= columns; ++column) {
            const auto& mark = over[cellIndex(row, column)];
            frame.at(shownRow, place.left + column) = mark && !screen.textCell(row, column).printed
                                                          ? *mark
                                                          : renderCell(screen, row, column);
        }
    }
    if (place.whole || size.rows < 1) return frame;
    const std::string message = sizeNeededText(size, place.needed);
    for (int column = 1; column <= size.columns; ++column) {
        const char ch = column <= static_cast<int>(message.size()) ? message[column - 1] : ' ';
        frame.at(size.rows, column) = {static_cast<char32_t>(ch), kMessageForeground, kMessageBackground};
    }
    return frame;
}

std::string colourSequence(int foreground, int background, ColourMode mode, bool highlighted) {
    if (mode == ColourMode::none) return highlighted ? "\x1b[0;7m" : "\x1b[0m";
    if (mode == ColourMode::basic16 || mode == ColourMode::bbs) {
        return basicColourSequence(foreground, background, mode == ColourMode::bbs);
    }
    return "\x1b[" + colourCode(foreground, false, mode) + ";" + colourCode(background, true, mode) + "m";
}

std::string frameUpdate(const TerminalFrame& shown, const TerminalFrame& next, TerminalAbilities abilities) {
    if (shown.size() == next.size()) return changedCells(shown, next, abilities);
    // Cleared in the default colours, the terminal shows a blank frame.
    return "\x1b[0m\x1b[2J" + changedCells(TerminalFrame(next.size()), next, abilities);
}

}  // namespace vren
