// The only text-entry routine: edits one fixed-width row of text in place.
#pragma once

#include <string_view>

namespace vren {

struct Composer;

enum class EditMode {
    field = 0,        // the subject or a player name
    messageLine = 1,  // a line of the message: column counter, Up and Down exit
};

enum class LetterCase {
    inCapitals = 0,  // every key turned into capitals as soon as it is read
    asTyped = 1,
};

// How an edit ended.
enum class FieldExit {
    none,
    enter,
    escape,
    command,  // an extended key that ends the edit: F1 to F7, and on a message line every editor command
};

struct FieldEnd {
    FieldExit exit = FieldExit::none;
    char scan = 0;  // the scan code of a command key
};

// Results in c.state as well: editText (exactly `width` characters),
// editExit, lastKey, exitMark, cursorColumn.
FieldEnd editLine(Composer& c, int row, int column, int width, std::string_view text, EditMode mode,
                  LetterCase letterCase);

}  // namespace vren
