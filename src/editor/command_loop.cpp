// The editor loop: the line editor edits the current line, the line is
// stored, and the key that ended the edit is carried out. The run ends only
// in the accept and quit dialogs, and the loop returns then.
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

// What the key that ended the edit does: Escape asks the quit question, as F6 does.
EditorCommand commandFor(const FieldEnd& end, const KeyCodeTable& keys) {
    switch (end.exit) {
    case FieldExit::enter: return {nullptr, nextLine};
    case FieldExit::escape: return {nullptr, confirmQuit, true};
    case FieldExit::command: return *commandOf(end.scan, keys);
    case FieldExit::none: break;
    }
    return {nullptr, [](Composer&) { return Next::goOn; }};
}

Next editorPass(Composer& c) {
    showLineCounter(c, currentLine(c));
    const int n = currentLine(c);
    const FieldEnd end = [&] {
        const CloseAsQuitKey closing(c);
        const TypingInto typing(c, DraftTyping::messageLine);
        return editLine(c, c.state.cursorRow, kMessageColumn, EditorBuffer::kLineWidth, c.buffer.lines[n],
                        EditMode::messageLine, LetterCase::asTyped, commandKeys(c.keys));
    }();
    showLineCounter(c, currentLine(c));
    c.buffer.lines[n] = end.text;  // kept whatever the key, Escape included
    const EditorCommand command = commandFor(end, c.keys);
    if (command.waitsForPlayer) saveDraft(c);  // the line left is kept before the wait
    if (command.carryOut(c) == Next::end) return Next::end;
    saveDraft(c);  // the lines moved, the case changed, the subject edited, the cursor moved
    return Next::goOn;
}

}  // namespace

void runEditor(Composer& c) {
    // The current line is always one of lines 1 to 19.
    c.state.cursorRow = std::clamp<std::int16_t>(c.state.cursorRow, kFirstMessageRow, kLastMessageRow);
    c.state.topOffset = std::clamp<std::int16_t>(c.state.topOffset, 0, kMostScrolled);
    while (editorPass(c) == Next::goOn) {
    }
}

}  // namespace vren
