// The editor loop's decisions, free of drawing: what F1, F3, F4 and F5, a
// paste and a word carried over by word wrap do to the lines of the
// EditorBuffer, where Up and Down put the cursor row and the scroll offset,
// and the steps that Ctrl+Z and Ctrl+Y go back and forth through. runEditor
// (command_loop.cpp) applies them and redraws.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vren {

struct EditorBuffer;

// F1: line n into capitals when its case flag is 0, else into small letters;
// the flag flips.
void changeCase(EditorBuffer& buffer, int n);
// F3: the lines after n move up one; the hidden line 20 becomes blank.
void deleteLine(EditorBuffer& buffer, int n);
// F4: lines n to 19 move down one (line 19 into the hidden line 20, the old
// line 20 is lost); line n becomes blank.
void insertBlankLine(EditorBuffer& buffer, int n);
// F5: lines 1 to 20 blank, their case flags 0.
void clearMessage(EditorBuffer& buffer);

// A place in the message: a line (1 to 19) and a column (1 to 70).
struct MessagePlace {
    int line = 1;
    int column = 1;
    bool operator==(const MessagePlace&) const = default;
};

struct PasteResult {
    MessagePlace cursor;  // behind the last character pasted
    int leftOut = 0;      // characters of the paste not pasted for want of lines
    bool operator==(const PasteResult&) const = default;
};

// A paste at `at`, as insert-mode typing would take it, word by word: a word
// that would cross column 70 starts the next line (a word longer than a line
// is cut at column 70), a line break ('\n') starts a new line, the blanks
// where a line breaks are dropped. What stood from the cursor on follows the
// paste, and the lines below move down as many lines as the paste adds (as
// F4 moves them), so nothing written is overwritten. Where the words would
// push written text past line 19 the paste ends with the last word that
// fits; the rest is left out and counted (line breaks and the blanks at the
// cut not counted). The case flags stay with their slots.
PasteResult pasteIntoMessage(EditorBuffer& buffer, MessagePlace at, std::string_view text);

// Word wrap: `typed` goes on the full last cell of line n. The word that
// ends there, with `typed` behind it, moves to the start of line n + 1 (a
// blank `typed` moves nothing), after a blank line is inserted there when
// line n + 1 holds text. Returns where the cursor goes; nullopt, with
// nothing changed, when there is no room: on line 19, when the line holds
// one word only, or when the inserted line would push text past line 19.
std::optional<MessagePlace> wrapWord(EditorBuffer& buffer, int n, char typed);

// The visible part of the message: the cursor's screen row (4 to 14) and the
// number of lines scrolled above row 4 (0 to 8).
struct EditorView {
    std::int16_t cursorRow = 4;
    std::int16_t topOffset = 0;
    bool operator==(const EditorView&) const = default;
};

struct ViewStep {
    EditorView view;
    bool scrolled = false;  // the message rows need redrawing
};

// Up and Down: the cursor moves within rows 4 to 14 and the text scrolls
// only at the edges, while lines remain beyond them.
ViewStep lineAbove(EditorView view);
ViewStep lineBelow(EditorView view);

// The view that shows `line`: `view` itself when it does, else scrolled by
// as little as that takes.
EditorView viewShowing(EditorView view, int line);

}  // namespace vren

namespace vren {

// The note after a paste that could not take everything: how much was left
// out for want of lines, and how much because the message cannot hold those
// characters. Empty when nothing was left out.
std::string pasteNote(int pastLastLine, int notTypable);

// The message as Ctrl+Z and Ctrl+Y bring it back: the lines, their case
// flags and the subject.
struct MessageState {
    std::array<std::string, 21> lines{};
    std::array<std::int16_t, 21> caseFlags{};
    std::string subject;
    bool operator==(const MessageState&) const = default;
};

// Where the cursor stood when a change was made; a step undone or done again
// puts it back there.
struct CursorPlace {
    EditorView view;
    std::int16_t column = 1;
    bool operator==(const CursorPlace&) const = default;
};

// The changes to the message, from the message as editing began. The loop
// records the message after each change (a run of typing on one line, a
// command, a paste); a record of the message as it stands changes nothing.
// Undo goes one change back, redo one forward again, until a new change
// drops the changes that were undone. The oldest changes are merged once
// there are many, so the history stays small and still reaches the start.
class EditHistory {
public:
    struct Step {
        MessageState message;  // the message to show
        CursorPlace where;     // where the change undone or done again was made
    };

    explicit EditHistory(MessageState start);
    void record(const MessageState& now, CursorPlace where);
    std::optional<Step> undo();
    std::optional<Step> redo();

    static constexpr std::size_t kMostChanges = 500;

private:
    std::deque<Step> steps_;  // the first is the start; each other, the message after a change
    std::size_t current_ = 0;
};

}  // namespace vren
