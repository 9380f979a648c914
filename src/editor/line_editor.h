// The only text-entry routine: edits one fixed-width row of text in place.
#pragma once

#include <string>
#include <string_view>

#include "core/composer.h"
#include "editor/line_edit_types.h"

namespace vren {

// The scan codes of F1 to F7: the extended keys that end the edit of a field.
std::string fieldEndKeys(const KeyCodeTable& keys);

// Edits the row until Enter, Escape or one of the extended keys whose scan
// codes are in `endKeys`, and returns how the edit ended with the edited
// text. The state record keeps editText and exitMark as well (composer.h
// says who reads them), and cursorColumn, where the next edit of a message
// line starts.
FieldEnd editLine(Composer& c, int row, int column, int width, std::string_view text, EditMode mode,
                  LetterCase letterCase, std::string_view endKeys);

// Whether an edit was left with Escape since the last one left with Enter
// (an edit ended by another key keeps what the one before it left): a field
// then keeps its old value, whatever its own edit ended with.
bool escapedSinceLastEnter(const ProgramState& state);

// Adds `listener` to the composer's key listeners for as long as it lives;
// the line editor calls each, in the order added, after every key it takes.
// Scopes nest: the one added last leaves first.
class ListeningToKeys {
public:
    ListeningToKeys(Composer& c, KeyListener listener);
    ~ListeningToKeys();
    ListeningToKeys(const ListeningToKeys&) = delete;
    ListeningToKeys& operator=(const ListeningToKeys&) = delete;

private:
    Composer& c_;
};

}  // namespace vren
