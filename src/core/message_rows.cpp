/*
 * Finds the buffer line under the cursor and repaints the message rows, both through lineOnRow so
 * that they agree on the scroll.
 */
#include "core/message_rows.h"

namespace vren {

int currentLine(const Composer& c) { return lineOnRow(c.state.cursorRow, c.state.topOffset); }

void showMessageLines(Composer& c) {
    for (int row = kFirstMessageRow; row <= kLastMessageRow; ++row) {
        const std::string& line = c.buffer.lines.at(static_cast<std::size_t>(lineOnRow(row, c.state.topOffset)));
        c.screen.setTextColor(messageLineColour(line));
        c.screen.moveCursor(row, kMessageColumn);
        c.screen.printLine(line);
    }
}

}  // namespace vren
