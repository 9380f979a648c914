// Page 0 as sixel images, for terminals that draw them (xterm -ti vt340,
// mlterm, foot, WezTerm): the picture itself, in the 16 colours at their
// exact values, each 8 x 14 text cell filling one terminal cell of another
// size by nearest neighbour. Only the text cells whose pixels changed are
// sent again, each run of neighbouring ones in a row as one image at the
// cursor.
//
// An image in the terminal's bottom row would move the cursor below it and
// scroll the screen. That row is drawn one row higher instead, inside a
// scrolling region of the last two rows, and moved down into place (the
// images move with the text); then the row above it is drawn again.
#pragma once

#include <string>

#include "platform/backends/terminal/terminal_frame.h"
#include "platform/backends/terminal/terminal_replies.h"
#include "platform/picture/screen.h"

namespace vren {

// The sixel image (DCS ... ST) of text row `row`, columns `first` to `last`
// (from 1) of `page`, each cell `cell` pixels large on the terminal.
std::string sixelImage(const Page& page, int row, int first, int last, PixelSize cell);

// The bytes that bring a terminal of `size` showing `shown` (nullptr:
// nothing of the picture, as after clearing) to `next`, the grid placed as
// `place`; "" when no cell differs.
std::string sixelUpdate(const Page* shown, const Page& next, const GridPlacement& place, PixelSize cell,
                        TerminalSize size);

}  // namespace vren
