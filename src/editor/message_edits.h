// The editor loop's decisions, free of drawing: what F1, F3, F4 and F5 do to
// the lines of the EditorBuffer, and where Up and Down put the cursor row and
// the scroll offset. runEditor (command_loop.cpp) applies them and redraws.
#pragma once

#include <cstdint>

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

}  // namespace vren
