// Where the typing goes on page 0, so that the terminal's own cursor can
// stand there for screen readers and braille displays, which follow it. The
// program draws its cursor itself and says nothing of it; it is found from
// what the screen shows, in the panel drawn last (a question or a list over
// the picture) or, with no panel, anywhere:
//   - the line editor's cursor: a printed character in a colour of its own
//     beside a run of printed text in another (the field);
//   - else a list's highlighted row: a run in the highlight colour (yellow)
//     with rows of another colour printed above or below it at its start;
//   - else, in a panel, the question's answer: one blank behind the last
//     character printed in it.
// A pure decision on the screen, so that each case is a test.
#pragma once

#include <optional>

#include "platform/picture/screen.h"

namespace vren {

struct GridCell {
    int row = 0;     // from 1
    int column = 0;  // from 1
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// nullopt where nothing is being typed into (no panel and no drawn cursor).
std::optional<GridCell> typingCell(const Screen& screen);

}  // namespace vren
