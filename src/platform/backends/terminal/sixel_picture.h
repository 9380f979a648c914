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

// Where text goes over the picture as characters (cells smaller than the
// picture's 8 x 14 would make it illegible): the cells that get no image
// now, and those that had none before, which get theirs even if their
// pixels are as they were.
struct TextOverPicture {
    GridMask now{};
    GridMask before{};
};

// The bytes that bring a terminal of `size` showing `shown` (nullptr:
// nothing of the picture, as after clearing) to `next`, the grid placed as
// `place`; "" when no cell differs. With `text`, its cells are left out.
// `bottomRowMoved` (when given) is set when the terminal's last two rows
// were drawn by way of the scroll above: characters on them must go again.
std::string sixelUpdate(const Page* shown, const Page& next, const GridPlacement& place, PixelSize cell,
                        TerminalSize size, const TextOverPicture* text = nullptr, bool* bottomRowMoved = nullptr);

}  // namespace vren
