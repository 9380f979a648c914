// The line editor: reads keys, lets decideKey (line_edit_ops.h) decide what
// each does, and keeps the field, its block cursor and the status line's
// column counter and insert indicator on the screen.
#include "editor/line_editor.h"

#include <algorithm>

#include "editor/editor_screen.h"
#include "editor/line_edit_ops.h"
#include "core/composer.h"
#include "core/message_rows.h"
#include "core/text.h"

namespace vren {
namespace {

constexpr int kFieldColour = 11;
constexpr int kBlankCursorColour = 14;
constexpr int kOverwriteCursorColour = 14;
constexpr int kInsertCursorColour = 12;
constexpr char kFullBlock = static_cast<char>(219);
constexpr std::string_view kEscapedMark = "EXIT";

// The screen cell of the field's first character. Positions count from 1, so the cursor's cell is
// column + position - 1.
struct FieldPlace {
    int row;
    int column;
};

void redrawField(Composer& c, FieldPlace at, const FieldState& f) {
    c.screen.setTextColors(kFieldColour, 0);
    c.screen.moveCursor(at.row, at.column);
    c.screen.printLine(f.text);
}

// A blank under the cursor shows as a yellow block in both modes; any other
// character in yellow (overwrite) or light red (insert).
void drawCursor(Composer& c, FieldPlace at, const FieldState& f) {
    const char ch = f.text[static_cast<std::size_t>(f.position - 1)];
    const int colour = f.insertOn ? kInsertCursorColour : kOverwriteCursorColour;
    c.screen.setTextColors(ch == ' ' ? kBlankCursorColour : colour, 0);
    c.screen.moveCursor(at.row, at.column + f.position - 1);
    c.screen.printLine(std::string(1, ch == ' ' ? kFullBlock : ch));
}

// The field goes first because redrawField paints over the cursor's cell, which drawCursor then
// fills again. The insert indicator has its own flag, so it is printed whatever the redraw value
// is.
void draw(Composer& c, FieldPlace at, const KeyOutcome& out) {
    if (out.redraw == Redraw::fieldAndCursor) redrawField(c, at, out.field);
    if (out.redraw != Redraw::nothing) drawCursor(c, at, out.field);
    if (out.insertToggled) {
        c.state.insertIndicator = out.field.insertOn ? "ON " : "OFF";
        showInsertIndicator(c);
    }
}

// Leaves the results in the state: exitMark as the exit asks, editText and
// cursorColumn from the field.
FieldEnd leave(Composer& c, FieldPlace at, const FieldState& f, FieldExit exit, const std::string& k,
               TypablePaste paste) {
    ProgramState& s = c.state;
    if (exit == FieldExit::escape) s.exitMark = kEscapedMark;
    if (exit == FieldExit::enter) s.exitMark.clear();
    s.editText = f.text;
    redrawField(c, at, f);
    s.cursorColumn = static_cast<std::int16_t>(f.position);
    // The row is left without a cursor block, in the colour messageLineColour picks for its text
    // instead of the editing colour.
    c.screen.setTextColor(messageLineColour(f.text));
    c.screen.moveCursor(at.row, at.column);
    c.screen.printLine(f.text);
    // An extended key has its scan code as second character, so k[1] is read for a command only
    // and k[0] for a wrap only; other exits give zero for both.
    return {exit, exit == FieldExit::command ? k[1] : '\0', exit == FieldExit::wrap ? k[0] : '\0', f.text,
            std::move(paste)};
}

// `before` must be the field as it was ahead of the key, so editLine calls this before it takes
// over out.field.
void tellListeners(Composer& c, std::string_view k, const FieldState& before, const KeyOutcome& out) {
    const FieldAfterKey after{k,           before.text, before.position, out.field.text, out.field.position,
                              out.exit != FieldExit::none};
    for (std::size_t i = 0; i < c.keyListeners.size(); ++i) c.keyListeners[i](c, after);
}

}  // namespace

ListeningToKeys::ListeningToKeys(Composer& c, KeyListener listener) : c_(c) {
    c_.keyListeners.push_back(std::move(listener));
}
// Removes the last listener without checking whose it is, so objects of this class must be
// destroyed in the reverse order of their making.
ListeningToKeys::~ListeningToKeys() { c_.keyListeners.pop_back(); }

bool escapedSinceLastEnter(const ProgramState& state) { return state.exitMark == kEscapedMark; }

std::string fieldEndKeys(const KeyCodeTable& keys) {
    return {keys.keyF1, keys.keyF2, keys.keyF3, keys.keyF4, keys.keyF5, keys.keyF6, keys.keyF7};
}

FieldEnd editLine(Composer& c, int row, int column, int width, std::string_view text, EditMode mode,
                  LetterCase letterCase, std::string_view endKeys) {
    const FieldPlace at{row, column};
    width = std::max(width, 1);  // the cursor needs a cell to stand on
    FieldState f{padded(text, static_cast<std::size_t>(width)), 1, false};
    c.state.editText = f.text;
    redrawField(c, at, f);
    // A field starts on its first cell, a message line in the column kept in the state. The clamp
    // needs a width of at least 1, and the position must be set before the cursor is drawn.
    if (mode == EditMode::messageLine) f.position = std::clamp<int>(c.state.cursorColumn, 1, width);
    drawCursor(c, at, f);
    if (mode == EditMode::messageLine) showColumnCounter(c, f.position);
    // Runs once for a key: nullopt goes on to the next one, a FieldEnd ends the loop and becomes
    // editLine's result.
    return runKeyLoop(c.platform.keyboard, [&](const std::string& typed) -> std::optional<FieldEnd> {
        const std::string k = keyAsRead(typed, letterCase);
        const WordWrap wrap = c.wordWrap ? WordWrap::on : WordWrap::off;
        KeyOutcome out = decideKey(f, k, c.keys, endKeys, letterCase, mode, wrap);
        TypablePaste paste;
        if (k == pasteKey()) {
            paste = typablePaste(c.platform.keyboard.takePaste(), letterCase, mode);
            // In a field the pasted text replaces what decideKey answered; on a message line that
            // answer stands and the characters leave with the FieldEnd.
            if (mode == EditMode::field) out = pasteIntoField(f, paste.text);
        }
        // Set before the listeners run, so that one reading editText from the state finds the text
        // it is told about.
        c.state.editText = out.field.text;
        tellListeners(c, k, f, out);
        f = out.field;
        if (out.exit != FieldExit::none) return leave(c, at, f, out.exit, k, std::move(paste));
        draw(c, at, out);
        if (mode == EditMode::messageLine) showColumnCounter(c, f.position);
        return std::nullopt;
    });
}

}  // namespace vren
