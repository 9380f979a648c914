// Where the message stands on the editing screen: the 11 message rows 4 to
// 14 from column 6, each showing one line of the EditorBuffer, the current
// line under the cursor row, and the colour of a line (quoted lines in
// yellow). The editor, the line editor and the message import all draw by
// these.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/composer.h"
#include "core/message_geometry.h"

namespace vren {

constexpr std::string_view kQuoteMark = "*>";
constexpr int kQuotedLineColour = 14;
constexpr int kLineColour = 11;

// The line of the EditorBuffer that screen row `row` shows.
constexpr int lineOnRow(int row, int topOffset) { return row - (kFirstMessageRow - 1) + topOffset; }
// The line being edited: the one on the cursor row.
int currentLine(const Composer& c);

// The colour a message line is shown in when it is not being edited.
inline int messageLineColour(std::string_view line) {
    return line.starts_with(kQuoteMark) ? kQuotedLineColour : kLineColour;
}

// Redraws the 11 message rows from the EditorBuffer and topOffset.
void showMessageLines(Composer& c);

}  // namespace vren
