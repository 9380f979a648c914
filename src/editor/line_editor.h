// The only text-entry routine: edits one fixed-width row of text in place.
#pragma once

#include <string_view>

namespace vren {

struct Composer;

enum class EditMode {
    field = 0,        // the subject or a player name
    messageLine = 1,  // a line of the message: column counter, Up and Down exit
};

enum class KeepCase {
    capitals = 0,  // every key turned into capitals as soon as it is read
    asTyped = 1,
};

// Results in c.state: editText (exactly `width` characters), editExit,
// lastKey, exitMark, cursorColumn.
void editLine(Composer& c, int row, int column, int width, std::string_view text, EditMode mode,
              KeepCase keepCase);

}  // namespace vren
