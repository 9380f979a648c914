// What the line editor and its decisions share: the kind of row being edited,
// how typed letters are taken, and how an edit ended.
#pragma once

#include <string>

namespace vren {

enum class EditMode {
    field = 0,        // the subject or a player name
    messageLine = 1,  // a line of the message: column counter, Up and Down exit
};

enum class LetterCase {
    inCapitals = 0,  // every key turned into capitals as soon as it is read
    asTyped = 1,
};

// Whether a word typed across the last cell of a message line goes on to
// the next line (VREN_WRAP=on), or the key types over the last cell.
enum class WordWrap { off, on };

// How an edit ended.
enum class FieldExit {
    none,
    enter,
    escape,
    command,  // an extended key that ends the edit: F1 to F7, and on a message line every editor command
    // A message line only: what reaches beyond the line, which the editor loop does.
    paste,  // a paste, flowed into the lines from the cursor
    undo,   // Ctrl+Z
    redo,   // Ctrl+Y
    wrap,   // with word wrap, a character typed on the full last cell, or a blank on the last cell
};

// The characters of a paste that an edit takes, and how many it left out.
struct TypablePaste {
    std::string text;  // on a message line '\n' stands for a line break
    int leftOut = 0;
    bool operator==(const TypablePaste&) const = default;
};

// What an edit gives back: how it ended and the edited text.
struct FieldEnd {
    FieldExit exit = FieldExit::none;
    char scan = 0;     // the scan code of a command key
    char typed = 0;    // the character of a wrap
    std::string text;  // exactly the field's width; the caller decides whether to take it
    TypablePaste paste;  // the paste's characters
};

}  // namespace vren
