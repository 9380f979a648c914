// The line editor on the screen and in the state: the field, its cursor's
// colours, the status line's counters and the results of each exit.
#include <gtest/gtest.h>

#include "editor/line_editor.h"
#include "screen_moments.h"
#include "test_helpers.h"

namespace vren::test {
namespace {

// These four short names keep the calls and the case table readable; `line` and `field` decide the
// mode, and with it where the cursor starts and which keys end the edit.
constexpr auto line = EditMode::messageLine;
constexpr auto field = EditMode::field;
constexpr auto asTyped = LetterCase::asTyped;
constexpr auto capitals = LetterCase::inCapitals;
// Character 219 is the full block in the PC's code page 437. The cast is needed because the number
// lies outside the range of a signed char.
constexpr char kBlock = static_cast<char>(219);

std::string blanks(int n) { return std::string(n, ' '); }

// Edits as the editor does: a message line also ends on Up and Down.
FieldEnd edit(Composer& c, int row, int column, int width, std::string_view text, EditMode mode,
              LetterCase letterCase) {
    // The braces build a string of two characters, one for each key. In a field nothing is added,
    // so Up and Down do not end the edit there.
    const std::string lineKeys = mode == line ? std::string{c.keys.keyUp, c.keys.keyDown} : "";
    return editLine(c, row, column, width, text, mode, letterCase, fieldEndKeys(c.keys) + lineKeys);
}

class LineEditor : public ::testing::Test {
protected:
    void SetUp() override {
        m.screen().enterGraphicsMode();
        // Columns count from 1. A message line starts its edit at this column and writes the last
        // one back, so a test that edits twice sets it again.
        m.c.state.cursorColumn = 1;
    }
    // Edits until the script runs out and the editor waits for a key.
    void editUntilScriptEnds(int row, int column, int width, std::string_view text, EditMode mode,
                             LetterCase letterCase) {
        // When the script runs out, the exception leaves through the edit, so there is no FieldEnd
        // to check. Tests that use this look at the kept moments and at the state instead.
        EXPECT_THROW(edit(m.c, row, column, width, text, mode, letterCase), KeyScriptEnded);
    }
    // map::at throws for a name that was never kept, so a misspelt moment fails the test instead
    // of comparing an empty screen.
    const Screen& at(const std::string& moment) { return m.moments.at(moment); }
    MomentComposer m;
};

TEST_F(LineEditor, AQuotedLineIsEditedInColourElevenAndGetsItsColourBack) {
    // The cursor column counts inside the field: field column 3 of a field that starts at screen
    // column 6 is screen column 6 + 3 - 1 = 8, the q behind the quote mark.
    m.c.state.cursorColumn = 3;
    m.typeKeys("{SHOT start}{INS}{SHOT insert}Q{SHOT typed}{ENTER}");
    edit(m.c, 4, 6, 70, "*>quoted", line, asTyped);

    EXPECT_EQ(textAt(at("start"), 4, 6, 9), "*>quoted ");
    EXPECT_EQ(textColourAt(at("start"), 4, 6), 11);
    EXPECT_EQ(textColourAt(at("start"), 4, 8), 14) << "the cursor on a letter in overwrite mode";
    EXPECT_EQ(textColourAt(at("start"), 4, 9), 11);
    EXPECT_EQ(textAt(at("start"), 23, 65, 2), " 3");

    EXPECT_EQ(textAt(at("insert"), 23, 72, 3), "ON ");
    EXPECT_EQ(textColourAt(at("insert"), 23, 72), 15);
    EXPECT_EQ(textColourAt(at("insert"), 4, 8), 12) << "the cursor on a letter in insert mode";

    EXPECT_EQ(textAt(at("typed"), 4, 6, 10), "*>Qquoted ");
    // Insert mode pushed the q one cell to the right, and the cursor went with it to screen column
    // 9. The new Q, no longer under the cursor, is back in the quoted line's colour.
    EXPECT_EQ(textColourAt(at("typed"), 4, 8), 11);
    EXPECT_EQ(textColourAt(at("typed"), 4, 9), 12);
    EXPECT_EQ(textAt(at("typed"), 23, 65, 2), " 4");

    // Nine characters and 61 blanks make the full 70: the text in the state is padded to the
    // field's width.
    EXPECT_EQ(m.c.state.editText, "*>Qquoted" + blanks(61));
    EXPECT_EQ(m.c.state.cursorColumn, 4);
    EXPECT_EQ(m.c.state.insertIndicator, "ON ");
    // Columns 6 to 14 hold the nine characters of "*>Qquoted". Leaving the line takes colour 11
    // off them again.
    for (int col = 6; col <= 14; ++col) EXPECT_EQ(textColourAt(m.screen(), 4, col), 14) << "column " << col;
    EXPECT_EQ(textAt(m.screen(), 4, 6, 70), m.c.state.editText) << "no cursor is left behind";
}

TEST_F(LineEditor, ABlankUnderTheCursorIsAYellowBlockInBothModes) {
    m.typeKeys("{SHOT overwrite}{INS}{SHOT insert}{ESC}");
    edit(m.c, 6, 11, 5, "", field, capitals);
    for (const char* moment : {"overwrite", "insert"}) {
        // A blank has no strokes to colour, so the cursor is drawn as a block there. The block
        // exists on the screen only; the text in the state stays blank, as the last check shows.
        EXPECT_EQ(textAt(at(moment), 6, 11, 5), std::string(1, kBlock) + blanks(4)) << moment;
        EXPECT_EQ(textColourAt(at(moment), 6, 11), 14) << moment;
    }
    EXPECT_EQ(m.c.state.editText, blanks(5));
}

TEST_F(LineEditor, OnlyAMessageLineShowsTheColumnCounter) {
    // The XX stands where the counter would be drawn, so a field that wrote a counter would
    // overwrite it.
    m.screen().moveCursor(23, 65);
    m.screen().printText("XX");
    m.typeKeys("{RIGHT}{RIGHT}{SHOT moved}");
    editUntilScriptEnds(6, 11, 10, "", field, capitals);
    EXPECT_EQ(textAt(at("moved"), 23, 65, 2), "XX");
    EXPECT_EQ(textColourAt(at("moved"), 6, 13), 14);

    // The second edit uses the same screen, so XX is still there until the message line draws its
    // counter. Three steps right from column 9 give 12.
    m.c.state.cursorColumn = 9;
    m.typeKeys("{SHOT first}{RIGHT}{RIGHT}{RIGHT}{SHOT moved}");
    editUntilScriptEnds(4, 6, 70, "", line, asTyped);
    EXPECT_EQ(textAt(at("first"), 23, 65, 2), " 9") << "shown before the first key";
    EXPECT_EQ(textAt(at("moved"), 23, 65, 2), "12");
    EXPECT_EQ(textColourAt(at("moved"), 23, 65), 15);
}

TEST_F(LineEditor, AShortTextIsPaddedSoEveryCellCanBeReached) {
    // End goes behind the last character, not to the end of the padding: z lands in column 3, two
    // steps right reach column 6, and End comes back to column 4 for the exclamation mark.
    m.typeKeys("{END}z{RIGHT}{RIGHT}{END}!{ENTER}");
    edit(m.c, 4, 6, 70, "AB", line, asTyped);
    EXPECT_EQ(m.c.state.editText, "ABz!" + blanks(66));
    // On the last cell the cursor cannot advance: X goes into column 70, the cursor stays, and Y
    // replaces X.
    m.c.state.cursorColumn = 70;
    m.typeKeys("XY{ENTER}");
    edit(m.c, 4, 6, 70, "", line, asTyped);
    EXPECT_EQ(m.c.state.editText, blanks(69) + "Y") << "typing on the last cell keeps replacing it";
    EXPECT_EQ(m.c.state.cursorColumn, 70);
}

TEST_F(LineEditor, KeysBecomeCapitalsInAField) {
    // The quote, the colon and the backquote are missing from the result. After Home, Ctrl-Left
    // and Alt-F8 the A is gone too, and the F typed next stands in column 5 behind the E.
    m.typeKeys("ab\"c:d`e{HOME}{CTRL-LEFT}{ALT-F8}f{ENTER}");
    edit(m.c, 6, 11, 60, "", field, capitals);
    EXPECT_EQ(m.c.state.editText, "BCDEF" + blanks(55));
    EXPECT_EQ(m.c.state.cursorColumn, 6);
}

// One way out of the editor. The last two members are the exit mark expected when the earlier mark
// was empty and when it was EXIT: Enter clears it, Escape sets it, and a command key leaves it as
// it was.
struct ExitCase {
    const char* name;
    EditMode mode;
    const char* key;
    FieldExit wantExit;
    const char* wantMarkAfterEmpty;
    const char* wantMarkAfterExit;
};

TEST_F(LineEditor, EachExitLeavesItsResults) {
    const ExitCase cases[] = {
        {"enter on a line", line, "{ENTER}", FieldExit::enter, "", ""},
        {"escape on a line", line, "{ESC}", FieldExit::escape, "EXIT", "EXIT"},
        {"f1 on a line", line, "{F1}", FieldExit::command, "", "EXIT"},
        {"f7 on a line", line, "{F7}", FieldExit::command, "", "EXIT"},
        {"up on a line", line, "{UP}", FieldExit::command, "", "EXIT"},
        {"down on a line", line, "{DOWN}", FieldExit::command, "", "EXIT"},
        {"enter in a field", field, "{ENTER}", FieldExit::enter, "", ""},
        {"escape in a field", field, "{ESC}", FieldExit::escape, "EXIT", "EXIT"},
        {"f2 in a field", field, "{F2}", FieldExit::command, "", "EXIT"},
    };
    for (const ExitCase& k : cases) {
        for (const char* earlierMark : {"", "EXIT"}) {
            m.c.state.exitMark = earlierMark;
            // Only a message line starts here. There Q replaces the A, giving NQME, and Right ends
            // on column 4; a field starts at column 1, giving QAME and column 3.
            m.c.state.cursorColumn = 2;
            m.typeKeys(std::string("Q{RIGHT}") + k.key);
            const FieldEnd end = edit(m.c, 6, 11, 25, "NAME", k.mode, LetterCase::inCapitals);
            EXPECT_EQ(end.exit, k.wantExit) << k.name;
            const std::string_view mark = *earlierMark ? k.wantMarkAfterExit : k.wantMarkAfterEmpty;
            EXPECT_EQ(m.c.state.exitMark, mark) << k.name;
            EXPECT_EQ(escapedSinceLastEnter(m.c.state), mark == "EXIT") << k.name;
            const std::string edited = k.mode == line ? "NQME" : "QAME";
            EXPECT_EQ(end.text, edited + blanks(21)) << k.name << ": the edits come back whatever the exit";
            EXPECT_EQ(m.c.state.editText, end.text) << k.name;
            EXPECT_EQ(m.c.state.cursorColumn, k.mode == line ? 4 : 3) << k.name;
        }
    }
}

TEST_F(LineEditor, UpAndDownDoNotLeaveAField) {
    // The A arrives in column 1, so none of the four keys moved the cursor or ended the edit.
    m.typeKeys("{UP}{DOWN}{PGUP}{PGDN}A");
    editUntilScriptEnds(6, 11, 25, "", field, capitals);
    EXPECT_EQ(m.c.state.editText, "A" + blanks(24));
}

// Every key reaches every listener, the one that ends the edit included,
// with the field before and after it; a listener leaves with its scope.
TEST_F(LineEditor, ListenersHearEveryKeyWithTheFieldBeforeAndAfter) {
    struct Heard {
        std::string key, before, after;
        int positionBefore, position;
        bool endsEdit;
    };
    // The listener copies the key and the texts into strings of its own, because the checks run
    // after the edit has returned.
    std::vector<Heard> first;
    std::vector<std::string> order;
    // One script serves two edits: the first takes everything up to the first Enter, the second
    // takes C and its Enter.
    m.typeKeys("AB{LEFT}{ENTER}C{ENTER}");
    {
        // A listener is heard as long as this object lives, so it needs a name; a temporary would
        // be gone at the end of the statement.
        const ListeningToKeys one(m.c, [&](Composer&, const FieldAfterKey& k) {
            first.push_back({std::string(k.key), std::string(k.textBefore), std::string(k.text), k.positionBefore,
                             k.position, k.endsEdit});
            order.push_back("one");
        });
        const ListeningToKeys two(m.c, [&](Composer&, const FieldAfterKey&) { order.push_back("two"); });
        edit(m.c, 6, 11, 4, "", field, capitals);
    }
    EXPECT_TRUE(m.c.keyListeners.empty());
    edit(m.c, 6, 11, 4, "", field, capitals);  // heard by nobody
    // Four keys: A, B, Left and Enter. ASSERT stops the test here if fewer came, before the
    // entries are indexed.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].key, "A");
    EXPECT_EQ(first[0].before, blanks(4));
    EXPECT_EQ(first[0].after, "A" + blanks(3));
    EXPECT_EQ(first[0].positionBefore, 1);
    EXPECT_EQ(first[0].position, 2);
    EXPECT_EQ(first[2].key, ext(m.c.keys.keyLeft));
    EXPECT_EQ(first[2].before, first[2].after);
    // After A and B the cursor stood on 3, and Left took it back to 2.
    EXPECT_EQ(first[2].position, 2);
    EXPECT_FALSE(first[2].endsEdit);
    EXPECT_EQ(first[3].key, "\r");
    EXPECT_EQ(first[3].after, "AB" + blanks(2));
    EXPECT_TRUE(first[3].endsEdit);
    // For each key the listeners run in the order they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"one", "two", "one", "two", "one", "two", "one", "two"}));
}

}  // namespace
}  // namespace vren::test
