/*
 * Finds the cell being typed into by reading the printed text cells and the frame marks, without
 * keeping any state. The frame marked last limits the search to its inside, where three guesses
 * are tried from the most to the least certain: a drawn cursor, a highlighted list row, the end of
 * the text. Without a frame the whole screen is searched, and for a drawn cursor only.
 */
#include "platform/backends/terminal/typing_cell.h"

#include <algorithm>

#include "platform/backends/terminal/text_marks.h"

namespace vren {
namespace {

// The colour in which the program highlights a list's row.
constexpr std::uint8_t kHighlightColour = 14;

// Text rows and columns, from 1, inclusive.
struct CellArea {
    int top = 1;
    int left = 1;
    int bottom = kTextRows;
    int right = kTextColumns;
};

// The cells wholly or partly inside a frame's lines.
CellArea insideOf(const FrameMark& frame) {
    // Steps one pixel in from each line before dividing. With cells 14 high, lines at y 13 and 56
    // give 14 / 14 + 1 = 2 and 55 / 14 + 1 = 4, so rows 2 to 4.
    const PixelArea& o = frame.outline;
    return {(o.y1 + 1) / kCellHeight + 1, (o.x1 + 1) / kCellWidth + 1, (o.y2 - 1) / kCellHeight + 1,
            (o.x2 - 1) / kCellWidth + 1};
}

// Null off the screen as well as for an unprinted cell, so callers can look at neighbours without
// checking the edges.
const TextCell* printedAt(const Screen& screen, int row, int column) {
    if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return nullptr;
    const TextCell& cell = screen.textCell(row, column);
    return cell.printed ? &cell : nullptr;
}

bool inColour(const TextCell* cell, std::uint8_t colour) { return cell && cell->foreground == colour; }

// A printed character whose printed neighbours all have another colour, one
// of them the start of a run of two.
bool isDrawnCursor(const Screen& screen, int row, int column) {
    const TextCell* cell = printedAt(screen, row, column);
    if (!cell || cell->ch == 0) return false;
    bool besideARun = false;
    for (const int step : {-1, 1}) {
        const TextCell* neighbour = printedAt(screen, row, column + step);
        if (!neighbour) continue;
        if (neighbour->foreground == cell->foreground) return false;
        // The run must lead away from the cell: for a cell at column 10, columns 9 and 8 or
        // columns 11 and 12 share a colour. A single neighbour in another colour is not enough.
        besideARun = besideARun || inColour(printedAt(screen, row, column + 2 * step), neighbour->foreground);
    }
    return besideARun;
}

std::optional<GridCell> drawnCursor(const Screen& screen, const CellArea& area) {
    for (int row = area.top; row <= area.bottom; ++row) {
        for (int column = area.left; column <= area.right; ++column) {
            if (isDrawnCursor(screen, row, column)) return GridCell{row, column};
        }
    }
    return std::nullopt;
}

// Tells a list from a highlighted line standing alone: a row directly above or below must show a
// nonblank character in another colour at this column.
bool otherRowBeside(const Screen& screen, int row, int column) {
    for (const int step : {-1, 1}) {
        const TextCell* beside = printedAt(screen, row + step, column);
        if (beside && beside->foreground != kHighlightColour && beside->ch != ' ') return true;
    }
    return false;
}

std::optional<GridCell> highlightedRow(const Screen& screen, const CellArea& area) {
    for (int row = area.top; row <= area.bottom; ++row) {
        for (int column = area.left; column <= area.right; ++column) {
            const TextCell* cell = printedAt(screen, row, column);
            if (!inColour(cell, kHighlightColour) || cell->ch == ' ') continue;
            const bool runStart = !inColour(printedAt(screen, row, column - 1), kHighlightColour);
            if (runStart && otherRowBeside(screen, row, column)) return GridCell{row, column};
        }
    }
    return std::nullopt;
}

std::optional<GridCell> behindTheQuestion(const Screen& screen, const CellArea& area) {
    // Searches backwards from the bottom right, so the first hit is the last character printed.
    // One at column 30 gives column 32, or 31 if the panel ends there.
    for (int row = area.bottom; row >= area.top; --row) {
        for (int column = area.right; column >= area.left; --column) {
            const TextCell* cell = printedAt(screen, row, column);
            if (cell && cell->ch != ' ' && cell->ch != 0) return GridCell{row, std::min(column + 2, area.right)};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<GridCell> typingCell(const Screen& screen) {
    if (marksOf(screen).frames().empty()) return drawnCursor(screen, CellArea{});
    const CellArea panel = insideOf(marksOf(screen).frames().back());
    if (auto cell = drawnCursor(screen, panel)) return cell;
    if (auto cell = highlightedRow(screen, panel)) return cell;
    return behindTheQuestion(screen, panel);
}

}  // namespace vren
