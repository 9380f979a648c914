// The editor loop: the line editor edits the current line, the line is
// stored, and the key that ended the edit is carried out. The run ends only
// in the accept and quit dialogs, and the loop returns then. Each change to
// the message (the run of typing on the line, then what the key did) is
// recorded in the history that Ctrl+Z and Ctrl+Y go back and forth through.
#include "editor/command_loop.h"

#include <algorithm>

#include "platform/keys/pc_keys.h"
#include "editor/accept_quit.h"
#include "editor/editor_screen.h"
#include "editor/line_editor.h"
#include "editor/message_edits.h"
#include "editor/unsent_draft.h"
#include "graphics/font_text.h"
#include "core/composer.h"
#include "core/message_rows.h"
#include "core/dialog_prompt.h"

namespace vren {
namespace {

constexpr int kSubjectRow = 6;
constexpr int kSubjectColumn = 11;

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

Next clearAll(Composer& c) {
    c.state.cursorRow = kFirstMessageRow;
    c.state.cursorColumn = 1;
    clearMessage(c.buffer);
    c.state.topOffset = 0;
    showMessageLines(c);
    return Next::goOn;
}

// The subject is edited in the dialog panel.
Next editSubject(Composer& c) {
    c.screen.copyPage(0, 1);
    drawDialogBox(c);
    const FieldEnd end = [&] {
        const TypingInto typing(c, DraftTyping::subject);
        return editLine(c, kSubjectRow, kSubjectColumn, kSubjectWidth, c.state.subject, EditMode::field,
                        LetterCase::inCapitals, fieldEndKeys(c.keys));
    }();
    if (!escapedSinceLastEnter(c.state)) c.state.subject = end.text;
    c.screen.copyPage(1, 0);
    drawSubject(c);
    c.state.cursorColumn = 1;
    return Next::goOn;
}

Next changeCaseOfLine(Composer& c) {
    changeCase(c.buffer, currentLine(c));  // the next edit shows it
    return Next::goOn;
}

Next deleteCurrentLine(Composer& c) {
    deleteLine(c.buffer, currentLine(c));
    showMessageLines(c);
    return Next::goOn;
}

Next insertLineHere(Composer& c) {
    insertBlankLine(c.buffer, currentLine(c));
    showMessageLines(c);
    return Next::goOn;
}

Next moveUp(Composer& c) {
    moveView(c, lineAbove);
    return Next::goOn;
}

Next moveDown(Composer& c) {
    moveView(c, lineBelow);
    return Next::goOn;
}

// The editor's commands: the extended keys that end the edit of a message
// line, what each then does, and whether that waits for the player (a
// question, the subject's field), so the line left is kept first.
struct EditorCommand {
    char KeyCodeTable::*key;
    Next (*carryOut)(Composer& c);
    bool waitsForPlayer = false;
};

constexpr EditorCommand kCommands[] = {
    {&KeyCodeTable::keyF1, changeCaseOfLine},    {&KeyCodeTable::keyF2, acceptMessage, true},
    {&KeyCodeTable::keyF3, deleteCurrentLine},   {&KeyCodeTable::keyF4, insertLineHere},
    {&KeyCodeTable::keyF5, clearAll},            {&KeyCodeTable::keyF6, confirmQuit, true},
    {&KeyCodeTable::keyF7, editSubject, true},   {&KeyCodeTable::keyUp, moveUp},
    {&KeyCodeTable::keyDown, moveDown},
};

const EditorCommand* commandOf(char scan, const KeyCodeTable& keys) {
    for (const EditorCommand& command : kCommands) {
        if (keys.*command.key == scan) return &command;
    }
    return nullptr;
}

// The scan codes of the commands: the keys that end the edit of a message line.
std::string commandKeys(const KeyCodeTable& keys) {
    std::string scans;
    for (const EditorCommand& command : kCommands) scans += keys.*command.key;
    return scans;
}

Next nextLine(Composer& c) {
    c.state.cursorColumn = 1;
    return moveDown(c);
}

// While the editor waits for a key, closing the window asks the quit
// question as F6 does; anywhere else it is Ctrl-Break.
class CloseAsQuitKey {
public:
    explicit CloseAsQuitKey(Composer& c) : keyboard_(c.platform.keyboard) {
        keyboard_.setCloseKey(extendedKey(c.keys.keyF6));
    }
    ~CloseAsQuitKey() { keyboard_.setCloseKey({}); }
    CloseAsQuitKey(const CloseAsQuitKey&) = delete;
    CloseAsQuitKey& operator=(const CloseAsQuitKey&) = delete;

private:
    Keyboard& keyboard_;
};

// Whether the key that ended the edit waits for the player before the loop
// goes on: Escape asks the quit question, as F6 does; a command's row says.
bool waitsForPlayer(const FieldEnd& end, const KeyCodeTable& keys) {
    if (end.exit == FieldExit::escape) return true;
    return end.exit == FieldExit::command && commandOf(end.scan, keys)->waitsForPlayer;
}

MessageState messageState(const Composer& c) { return {c.buffer.lines, c.buffer.caseFlags, c.state.subject}; }

CursorPlace cursorPlace(const Composer& c) {
    return {{c.state.cursorRow, c.state.topOffset}, c.state.cursorColumn};
}

// The cursor to a place in the message, the view scrolled to show it.
void moveCursorTo(Composer& c, MessagePlace place) {
    const EditorView view = viewShowing({c.state.cursorRow, c.state.topOffset}, place.line);
    c.state.cursorRow = view.cursorRow;
    c.state.topOffset = view.topOffset;
    c.state.cursorColumn = static_cast<std::int16_t>(place.column);
}

// A paste flows from the cursor into the lines; a note says what it left out.
void pasteHere(Composer& c, const TypablePaste& paste) {
    const PasteResult pasted = pasteIntoMessage(c.buffer, {currentLine(c), c.state.cursorColumn}, paste.text);
    moveCursorTo(c, pasted.cursor);
    showMessageLines(c);
    const std::string note = pasteNote(pasted.leftOut, paste.leftOut);
    if (note.empty()) return;
    saveDraft(c);  // the paste is kept before the note waits for a key
    dialogPrompt(c, note, kQuestionColour);
}

// Word wrap: the word typed across the last column goes on to the next line;
// where there is no room for it, the key types over the last cell as it does
// without word wrap.
void carryWord(Composer& c, char typed) {
    const int n = currentLine(c);
    if (const auto place = wrapWord(c.buffer, n, typed)) {
        moveCursorTo(c, *place);
    } else {
        c.buffer.lines[n].back() = typed;
    }
    showMessageLines(c);
}

// Ctrl+Z and Ctrl+Y: the message of the step, the cursor where its change was.
void showStep(Composer& c, const std::optional<EditHistory::Step>& step) {
    if (!step) return;
    const bool subjectChanged = step->message.subject != c.state.subject;
    c.buffer.lines = step->message.lines;
    c.buffer.caseFlags = step->message.caseFlags;
    c.state.subject = step->message.subject;
    c.state.cursorRow = step->where.view.cursorRow;
    c.state.topOffset = step->where.view.topOffset;
    c.state.cursorColumn = step->where.column;
    showMessageLines(c);
    if (subjectChanged) drawSubject(c);
}

Next carryOut(Composer& c, const FieldEnd& end, EditHistory& history) {
    switch (end.exit) {
    case FieldExit::enter: return nextLine(c);
    case FieldExit::escape: return confirmQuit(c);
    case FieldExit::command: return commandOf(end.scan, c.keys)->carryOut(c);
    case FieldExit::paste: pasteHere(c, end.paste); break;
    case FieldExit::wrap: carryWord(c, end.typed); break;
    case FieldExit::undo: showStep(c, history.undo()); break;
    case FieldExit::redo: showStep(c, history.redo()); break;
    case FieldExit::none: break;
    }
    return Next::goOn;
}

Next editorPass(Composer& c, EditHistory& history) {
    showLineCounter(c, currentLine(c));
    const int n = currentLine(c);
    const CursorPlace typedFrom = cursorPlace(c);
    const FieldEnd end = [&] {
        const CloseAsQuitKey closing(c);
        const TypingInto typing(c, DraftTyping::messageLine);
        return editLine(c, c.state.cursorRow, kMessageColumn, EditorBuffer::kLineWidth, c.buffer.lines[n],
                        EditMode::messageLine, LetterCase::asTyped, commandKeys(c.keys));
    }();
    showLineCounter(c, currentLine(c));
    c.buffer.lines[n] = end.text;  // kept whatever the key, Escape included
    history.record(messageState(c), typedFrom);
    if (waitsForPlayer(end, c.keys)) saveDraft(c);  // the line left is kept before the wait
    const CursorPlace commandAt = cursorPlace(c);
    if (carryOut(c, end, history) == Next::end) return Next::end;
    history.record(messageState(c), commandAt);
    saveDraft(c);  // the lines moved, the case changed, the subject edited, the cursor moved, a step undone
    return Next::goOn;
}

}  // namespace

void runEditor(Composer& c) {
    // The current line is always one of lines 1 to 19.
    c.state.cursorRow = std::clamp<std::int16_t>(c.state.cursorRow, kFirstMessageRow, kLastMessageRow);
    c.state.topOffset = std::clamp<std::int16_t>(c.state.topOffset, 0, kMostScrolled);
    EditHistory history(messageState(c));
    while (editorPass(c, history) == Next::goOn) {
    }
}

}  // namespace vren
