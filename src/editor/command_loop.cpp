// The editor loop: the line editor edits the current line, the line is
// stored, and the key that ended the edit is carried out. The run ends only
// in the accept and quit dialogs.
#include "editor/command_loop.h"

#include <algorithm>

#include "editor/accept_quit.h"
#include "editor/editor_screen.h"
#include "editor/line_editor.h"
#include "editor/message_edits.h"
#include "graphics/font_text.h"
#include "core/composer.h"
#include "core/message_rows.h"
#include "core/dialog_prompt.h"

namespace vren {
namespace {

constexpr char kEscape = 27;
constexpr int kSubjectRow = 6;
constexpr int kSubjectColumn = 11;
constexpr int kSubjectWidth = 60;

void resetInsertIndicator(Composer& c) {
    c.state.insertIndicator = "OFF";
    showInsertIndicator(c);
}

void moveView(Composer& c, ViewStep (*move)(EditorView)) {
    resetInsertIndicator(c);
    const ViewStep step = move({c.state.cursorRow, c.state.topOffset});
    c.state.cursorRow = step.view.cursorRow;
    c.state.topOffset = step.view.topOffset;
    if (step.scrolled) showMessageLines(c);
}

void clearAll(Composer& c) {
    c.state.cursorRow = 4;
    c.state.cursorColumn = 1;
    clearMessage(c.buffer);
    c.state.topOffset = 0;
    showMessageLines(c);
}

// The subject is edited in the dialog panel; Escape, now or left over from
// an earlier field, keeps the old one.
void editSubject(Composer& c) {
    c.screen.copyPage(0, 1);
    drawDialogBox(c);
    editLine(c, kSubjectRow, kSubjectColumn, kSubjectWidth, c.state.subject, EditMode::field, KeepCase::capitals);
    if (c.state.exitMark != "EXIT") c.state.subject = c.state.editText;
    c.screen.copyPage(1, 0);
    drawSubject(c);
    c.state.cursorColumn = 1;
}

void carryOutExtendedKey(Composer& c, char scan) {
    const KeyCodeTable& k = c.keys;
    const int n = currentLine(c);
    if (scan == k.keyF1) {
        changeCase(c.buffer, n);  // the next edit of the line shows it
    } else if (scan == k.keyF2) {
        acceptMessage(c);
    } else if (scan == k.keyF3) {
        deleteLine(c.buffer, n);
        showMessageLines(c);
    } else if (scan == k.keyF4) {
        insertBlankLine(c.buffer, n);
        showMessageLines(c);
    } else if (scan == k.keyF5) {
        clearAll(c);
    } else if (scan == k.keyF6) {
        c.state.lastKey = std::string(1, kEscape);
        confirmQuit(c);
    } else if (scan == k.keyF7) {
        editSubject(c);
    } else if (scan == k.keyUp) {
        moveView(c, lineAbove);
    } else if (scan == k.keyDown) {
        moveView(c, lineBelow);
    }
}

void editorPass(Composer& c) {
    showLineCounter(c, currentLine(c));
    const int n = currentLine(c);
    editLine(c, c.state.cursorRow, kMessageColumn, EditorBuffer::kLineWidth, c.buffer.lines[n],
             EditMode::messageLine, KeepCase::asTyped);
    showLineCounter(c, currentLine(c));
    c.buffer.lines[n] = c.state.editText;  // kept whatever the key, Escape included
    if (c.state.editExit == "ENTER") {
        c.state.cursorColumn = 1;
        c.state.lastKey = std::string(1, c.keys.keyDown);
        moveView(c, lineBelow);
    } else if (c.state.editExit == "Y" && c.state.lastKey.size() == 1) {
        confirmQuit(c);  // Escape
    } else if (c.state.editExit == "Y" && c.state.lastKey.size() == 2) {
        c.state.lastKey = c.state.lastKey.substr(1);
        carryOutExtendedKey(c, c.state.lastKey[0]);
    }
}

}  // namespace

void runEditor(Composer& c) {
    // The current line is always one of lines 1 to 19.
    c.state.cursorRow = std::clamp<std::int16_t>(c.state.cursorRow, 4, 14);
    c.state.topOffset = std::clamp<std::int16_t>(c.state.topOffset, 0, 8);
    for (;;) editorPass(c);
}

}  // namespace vren
