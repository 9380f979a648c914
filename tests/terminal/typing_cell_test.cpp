// Where the typing goes, found from what the screen shows: screens drawn as
// the line editor, a list and a question draw theirs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/backends/terminal/text_marks.h"
#include "platform/backends/terminal/typing_cell.h"

namespace vren {
namespace {

void print(Screen& s, int row, int column, int colour, std::string_view text) {
    s.setTextColor(colour);
    s.moveCursor(row, column);
    s.printText(text);
}

// A panel as the program frames one: three boxes, the inner one last.
void panel(Screen& s, int left, int top, int right, int bottom) {
    s.drawBox(left, top, right, bottom, 11);
    s.drawBox(left - 1, top - 1, right + 1, bottom + 1, 9);
    s.drawBox(left + 1, top + 1, right - 1, bottom - 1, 9);
}

// A message line with its cursor: the field in light cyan, the character
// under the cursor in yellow (a blank shows as a full block).
void messageLine(Screen& s, int row, int cursorColumn, char under) {
    print(s, row, 5, 11, "*>MARGOT,                                                             ");
    print(s, row, cursorColumn, 14, std::string(1, under));
}

// A list of five players, the third highlighted.
void playerList(Screen& s) {
    panel(s, 150, 60, 490, 300);
    print(s, 6, 24, 15, "Select The Addressee");
    for (int i = 1; i <= 5; ++i) {
        print(s, 7 + i, 24, 15, "  " + std::to_string(i));
        print(s, 7 + i, 28, i == 3 ? 14 : 9, "PLAYER " + std::to_string(i) + "                 ");
    }
}

void question(Screen& s) {
    panel(s, 50, 50, 590, 100);
    print(s, 6, 10, 14, "Do you wish to quit back to VREN ? (Y or N)");
}

TEST(TypingCell, IsWhereTheNextCharacterLands) {
    const struct {
        const char* name;
        std::function<void(Screen&)> draw;
        std::optional<GridCell> cell;
    } cases[] = {
        {"nothing drawn", [](Screen&) {}, std::nullopt},
        {"the line editor's cursor", [](Screen& s) { messageLine(s, 3, 7, 'M'); }, GridCell{3, 7}},
        {"the cursor on the field's first cell", [](Screen& s) { messageLine(s, 3, 5, '*'); }, GridCell{3, 5}},
        {"the cursor on a blank, a full block", [](Screen& s) { messageLine(s, 9, 40, '\xDB'); }, GridCell{9, 40}},
        {"the cursor on the field's last cell", [](Screen& s) { messageLine(s, 4, 74, '\xDB'); }, GridCell{4, 74}},
        {"the status line beside it is no cursor",
         [](Screen& s) {
             messageLine(s, 3, 9, 'O');
             print(s, 23, 58, 13, "C ");
             print(s, 23, 60, 15, " 1 ");
             print(s, 23, 63, 13, "L ");
             print(s, 23, 65, 15, " 1 ");
         },
         GridCell{3, 9}},
        {"text in runs has no cursor", [](Screen& s) { print(s, 20, 58, 15, "F1-Help"); print(s, 20, 65, 13, "F2"); },
         std::nullopt},
        {"a list's highlighted row", playerList, GridCell{10, 28}},
        {"a question's answer", question, GridCell{6, 54}},
        {"a question over the editor",
         [](Screen& s) {
             messageLine(s, 17, 9, 'O');
             question(s);
         },
         GridCell{6, 54}},
        {"a field edited inside a list",
         [](Screen& s) {
             playerList(s);
             print(s, 14, 28, 11, "NEW NAME            ");
             print(s, 14, 31, 14, "W");
         },
         GridCell{14, 31}},
    };
    for (const auto& c : cases) {
        Screen screen;
        keepTextMarks(screen);
        screen.enterGraphicsMode();
        c.draw(screen);
        EXPECT_EQ(typingCell(screen), c.cell) << c.name;
    }
}

TEST(TypingCell, ThePanelGoneTheEditorsCursorIsBack) {
    Screen screen;
    keepTextMarks(screen);
    screen.enterGraphicsMode();
    messageLine(screen, 17, 9, 'O');
    screen.copyPage(0, 1);
    question(screen);
    EXPECT_EQ(typingCell(screen), (GridCell{6, 54}));
    screen.copyPage(1, 0);
    EXPECT_EQ(typingCell(screen), (GridCell{17, 9}));
}

}  // namespace
}  // namespace vren
