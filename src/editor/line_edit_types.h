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

// How an edit ended.
enum class FieldExit {
    none,
    enter,
    escape,
    command,  // an extended key that ends the edit: F1 to F7, and on a message line every editor command
};

// What an edit gives back: how it ended and the edited text.
struct FieldEnd {
    FieldExit exit = FieldExit::none;
    char scan = 0;     // the scan code of a command key
    std::string text;  // exactly the field's width; the caller decides whether to take it
};

}  // namespace vren
