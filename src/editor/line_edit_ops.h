// The line editor's decisions, free of drawing and keyboard: what one key
// does to the field's text, the cursor position and the insert mode, and
// whether it ends the edit. editLine (line_editor.cpp) reads a key, asks
// decideKey, and draws what the answer says.
#pragma once

#include <string>
#include <string_view>

#include "editor/line_edit_types.h"
#include "platform/keys/pasted_text.h"

namespace vren {

struct KeyCodeTable;

// The field while it is being edited. `text` is always exactly the field's
// width long; `position` (1 to width) is the cursor's cell.
struct FieldState {
    std::string text;
    int position = 1;
    bool insertOn = false;

    int width() const { return static_cast<int>(text.size()); }
    bool operator==(const FieldState&) const = default;
};

// What has to be drawn after a key.
enum class Redraw {
    nothing,
    cursorOnly,      // only the cursor's cell changed
    fieldAndCursor,  // the whole field, then the cursor
};

struct KeyOutcome {
    FieldState field;
    Redraw redraw = Redraw::nothing;
    FieldExit exit = FieldExit::none;
    bool insertToggled = false;  // the status line's "ON "/"OFF" needs printing
};


// The key string with a-z turned into capitals when letterCase says so; the
// scan-code character of an extended key is turned too, so that Ctrl+Left
// (115) arrives as 83, the code of Delete.
std::string keyAsRead(std::string_view key, LetterCase letterCase);

// Whether a one-character key is typed into the field: blank, digits,
// capitals, 29 punctuation characters, and small letters only as typed.
// Refused: '"', ':', '`', control characters and everything from 127 up.
bool isAcceptedCharacter(unsigned char ch, LetterCase letterCase);

// The characters of a paste an edit takes: each one that is accepted as it
// would be typed (in capitals where letterCase says so), else its plain form
// when the whole of that is accepted, else none and counted. On a message
// line a line break stays '\n'; in a field a run of them is one blank, and
// none at either end.
TypablePaste typablePaste(const PastedText& paste, LetterCase letterCase, EditMode mode);

// A paste into a field (the subject, a player name), up to its width: the
// text goes in at the cursor, what stands from the cursor on moves right and
// keeps its place in the field, and the cursor ends behind what went in.
KeyOutcome pasteIntoField(FieldState f, std::string_view text);

// The text operations on the field.
KeyOutcome typeCharacter(FieldState f, char ch);
KeyOutcome backspace(FieldState f);
KeyOutcome deleteUnderCursor(FieldState f);
KeyOutcome moveHome(FieldState f);
KeyOutcome moveEnd(FieldState f);
KeyOutcome moveLeft(FieldState f);
KeyOutcome moveRight(FieldState f);
KeyOutcome toggleInsert(FieldState f);

// What key `k` (as returned by keyAsRead) does to the field; an extended key
// whose scan code is in `endKeys` ends the edit. On a message line the paste
// key, Ctrl+Z and Ctrl+Y end it too, and with word wrap a character typed on
// the last cell while that holds one, or a blank typed there.
KeyOutcome decideKey(const FieldState& f, std::string_view k, const KeyCodeTable& keys, std::string_view endKeys,
                     LetterCase letterCase, EditMode mode = EditMode::field, WordWrap wrap = WordWrap::off);

}  // namespace vren
