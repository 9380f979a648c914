// The editor loop driven by key scripts: the buffer, the subject and the
// cursor it leaves, and the screen at chosen moments.
#include <gtest/gtest.h>

#include "core/message_rows.h"
#include "editor/command_loop.h"
#include "editor/editor_screen.h"
#include "editor/message_edits.h"
#include "screen_moments.h"

namespace vren::test {
namespace {

// 36 characters of text and 24 blanks fill the subject's 60 columns.
const std::string kDefaultSubject = "TRY THE VREN GAMES - THEY ARE BETTER" + std::string(24, ' ');

std::string padded(std::string text) {
    text.resize(70, ' ');
    return text;
}

// Runs the editor on a MomentComposer, which takes scripted keys and keeps the screen under a name
// wherever the script has {SHOT name}. The state outlives a script: a second edit() goes on where
// the first stopped, and a test that wants a fresh start calls SetUp() again.
class CommandLoop : public ::testing::Test {
protected:
    // The state and screen the start-up leaves before the editor begins.
    void SetUp() override {
        m.screen().enterGraphicsMode();
        m.screen().fillBox(0, 0, 639, 349, 8);
        ProgramState& s = m.c.state;
        s.insertIndicator = "OFF";
        s.subject = kDefaultSubject;
        s.topOffset = 0;
        m.c.handover.set(HandoverRecord::kPacketFileName, "BOARD.QWK");
        drawEditorFrame(m.c);
        m.screen().copyPage(0, 1);
        clearMessage(m.c.buffer);
        s.cursorRow = 4;
        s.cursorColumn = 1;
        m.screen().copyPage(0, 1);
    }
    // Runs the editor until the script is used up and it waits for a key.
    void edit(std::string_view script) {
        m.typeKeys(script);
        // Running out of keys is the normal end here; the buffer, cursor and page stay as they
        // were when the editor asked for the next key.
        EXPECT_THROW(runEditor(m.c), KeyScriptEnded);
    }
    int currentLine() const { return m.c.state.cursorRow - 3 + m.c.state.topOffset; }
    const std::string& line(int n) const { return m.c.buffer.lines[n]; }
    const Screen& at(const std::string& moment) { return m.moments.at(moment); }
    MomentComposer m;
};

TEST_F(CommandLoop, TheStatusLineCountsFromTheFirstPoll) {
    edit("{SHOT first}ab{DOWN}{DOWN}cd{SHOT third}");
    EXPECT_EQ(textAt(at("first"), 23, 58, 17), "C  1 L  1 INS OFF");
    EXPECT_EQ(textAt(at("third"), 23, 58, 17), "C  3 L  5 INS OFF");
    EXPECT_EQ(textColourAt(at("third"), 23, 61), 15);
    EXPECT_EQ(textColourAt(at("third"), 23, 66), 15);
}

TEST_F(CommandLoop, AMessageIsWrittenScrolledAndChangedWithTheFunctionKeys) {
    edit("hello{ENTER}"
         "World{F1}{F1}"                       // capitals, then small letters
         "{HOME}{INS}XY{ENTER}"                // insert mode; Enter turns the indicator off
         "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}"
         "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}"
         "{SHOT bottom}{DOWN}last{F4}{F3}{SHOT deleted}"
         "{UP}{UP}{UP}{UP}{UP}{UP}{UP}{UP}{UP}"
         "{UP}{UP}{UP}{UP}{UP}{UP}{UP}{UP}{UP}{UP}{SHOT top}"
         "{DOWN}{F4}{HOME}new{UP}");
    EXPECT_EQ(textAt(at("bottom"), 23, 58, 4), "C 19");
    EXPECT_EQ(textAt(at("bottom"), 4, 6, 7), "       ") << "scrolled: line 9, not line 1, on row 4";
    EXPECT_EQ(textAt(at("deleted"), 14, 6, 4), "last") << "F3 brought back what F4 hid";
    EXPECT_EQ(textAt(at("top"), 4, 6, 5), "hello");
    EXPECT_EQ(textAt(at("top"), 23, 58, 4), "C  1");

    EXPECT_EQ(line(1), padded("hello"));
    EXPECT_EQ(line(2), padded("new"));
    EXPECT_EQ(line(3), padded("XYworld"));
    EXPECT_EQ(line(4), padded(""));
    EXPECT_EQ(line(19), padded("")) << "line 18 moved down";
    EXPECT_EQ(line(20), padded("last")) << "the old line 19 is hidden";
    EXPECT_EQ(m.c.buffer.caseFlags[2], 0);
    EXPECT_EQ(m.c.state.cursorRow, 4);
    EXPECT_EQ(m.c.state.topOffset, 0);
    EXPECT_EQ(m.c.state.insertIndicator, "OFF");
    EXPECT_EQ(m.c.state.subject, kDefaultSubject);
}

TEST_F(CommandLoop, UpOnLineOneAndDownOnLineNineteenOnlyTurnTheInsertIndicatorOff) {
    edit("{INS}{SHOT on}{UP}{SHOT up}");
    EXPECT_EQ(textAt(at("on"), 23, 72, 3), "ON ");
    EXPECT_EQ(textAt(at("up"), 23, 72, 3), "OFF");
    EXPECT_EQ(currentLine(), 1);
    m.c.state.cursorRow = 14;
    m.c.state.topOffset = 8;
    m.c.state.cursorColumn = 1;
    edit("{INS}x{DOWN}{SHOT down}");
    EXPECT_EQ(textAt(at("down"), 23, 72, 3), "OFF");
    EXPECT_EQ(currentLine(), 19);
    EXPECT_EQ(m.c.state.cursorColumn, 2);
    EXPECT_EQ(line(19), padded("x"));
}

TEST_F(CommandLoop, EnterOnLineNineteenGoesToItsFirstColumn) {
    m.c.state.cursorRow = 14;
    m.c.state.topOffset = 8;
    edit("abc{ENTER}");
    EXPECT_EQ(currentLine(), 19);
    EXPECT_EQ(m.c.state.cursorColumn, 1);
    EXPECT_EQ(line(19), padded("abc")) << "Enter never splits a line";
    EXPECT_EQ(line(20), padded(""));
}

TEST_F(CommandLoop, ClearingBlanksTheMessageAndKeepsTheSubject) {
    m.c.state.subject = "KEPT" + std::string(56, ' ');
    edit("one{F1}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}two{F5}{SHOT cleared}");
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(line(i), padded("")) << i;
        EXPECT_EQ(m.c.buffer.caseFlags[i], 0) << i;
    }
    EXPECT_EQ(m.c.state.cursorRow, 4);
    EXPECT_EQ(m.c.state.topOffset, 0);
    EXPECT_EQ(m.c.state.cursorColumn, 1);
    EXPECT_EQ(m.c.state.subject, "KEPT" + std::string(56, ' '));
    EXPECT_EQ(textAt(at("cleared"), 14, 6, 70), padded("")) << "the rows are redrawn";
    EXPECT_EQ(textAt(at("cleared"), 23, 58, 9), "C  1 L  1");
}

TEST_F(CommandLoop, AQuotedLineIsInColourFourteenOnlyWhileItIsNotEdited) {
    m.c.buffer.lines[1] = "*>first";
    m.c.buffer.lines[2] = "*>second";
    showMessageLines(m.c);
    edit("{SHOT one}{DOWN}{SHOT two}");
    // Message column 1 is screen column 6, so column 7 is the second character of the line, one
    // cell away from the cursor.
    EXPECT_EQ(textColourAt(at("one"), 4, 7), 11);
    EXPECT_EQ(textColourAt(at("one"), 5, 7), 14);
    EXPECT_EQ(textColourAt(at("two"), 4, 7), 14);
    EXPECT_EQ(textColourAt(at("two"), 5, 7), 11);
    EXPECT_EQ(line(1), padded("*>first"));
}

TEST_F(CommandLoop, TheSubjectIsEditedInThePanelAndThePictureComesBack) {
    edit("{SHOT before}{F7}{SHOT panel}my subject{ENTER}{SHOT done}");
    const Screen& panel = at("panel");
    EXPECT_EQ(panel.pixel(49, 49), 9);
    EXPECT_EQ(panel.pixel(50, 50), 11);
    EXPECT_EQ(textAt(panel, 6, 12, 35), kDefaultSubject.substr(1, 35));
    EXPECT_EQ(textColourAt(panel, 6, 11), 14) << "the cursor on the first letter";
    EXPECT_EQ(textColourAt(panel, 6, 12), 11);

    EXPECT_EQ(m.c.state.subject, "MY SUBJECT" + kDefaultSubject.substr(10)) << "typed in capitals, overwriting";
    EXPECT_EQ(at("done").page(0), at("before").page(0)) << "with an empty font the title draws nothing";
    EXPECT_EQ(m.c.state.cursorColumn, 1);
    EXPECT_EQ(line(1), padded(""));
}

struct SubjectCase {
    const char* name;
    const char* script;
    std::string wantSubject;
};

TEST_F(CommandLoop, AnEscapeKeepsTheOldSubjectUntilAnEnterFollows) {
    const std::string rest = kDefaultSubject.substr(2);
    // A function key that closes the panel does not decide by itself: the mark of the last Enter
    // or Escape does, and it lasts from one panel to the next. F1 after an earlier Escape drops
    // cd, but an Enter in between, even in the message, lets F2 keep it. In the last row the codes
    // act as End, Left, Delete, Left, Delete, Home, Right, Delete: the final ER and the R of TRY
    // go, and 33 characters remain.
    const SubjectCase cases[] = {
        {"enter takes the text", "{F7}ab{ENTER}", "AB" + rest},
        {"escape keeps the old subject", "{F7}ab{ESC}", kDefaultSubject},
        {"a function key after an escape", "{F7}ab{ESC}{F7}cd{F1}", kDefaultSubject},
        {"a function key after an enter", "{F7}ab{ENTER}{F7}cd{F1}", "CD" + rest},
        {"an enter in the editor clears the mark", "{F7}ab{ESC}{ENTER}{F7}cd{F2}", "CD" + rest},
        {"scan codes of small letters", "{F7}{ALT-F8}{ALT-F4}{CTRL-LEFT}{ALT-F4}{CTRL-LEFT}{HOME}{ALT-F6}{CTRL-LEFT}{ENTER}",
         "TY THE VREN GAMES - THEY ARE BETT" + std::string(27, ' ')},
    };
    for (const SubjectCase& k : cases) {
        m.c.state.subject = kDefaultSubject;
        m.c.state.exitMark.clear();
        edit(k.script);
        EXPECT_EQ(m.c.state.subject, k.wantSubject) << k.name;
    }
}

TEST_F(CommandLoop, EscapeAndF6KeepTheLineAndAskToQuit) {
    for (const char* quit : {"{ESC}", "{F6}"}) {
        clearMessage(m.c.buffer);
        m.c.state.cursorColumn = 1;
        m.typeKeys(std::string("abc") + quit + "Y");
        expectRunEnded([&] { return runEditor(m.c), true; });
        EXPECT_EQ(line(1), padded("abc")) << quit;
    }
}

// The lines of the message up to the last one that holds text, trimmed.
std::vector<std::string> messageLines(const EditorBuffer& b) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 19; ++i) lines.push_back(b.lines[i].substr(0, b.lines[i].find_last_not_of(' ') + 1));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

struct UndoCase {
    const char* name;
    const char* script;
    std::vector<std::string> lines;
};

TEST_F(CommandLoop, EachChangeIsUndoneAndDoneAgain) {
    // A change is one command or one run of typing on a line. In the row with LEFT and BS, abc
    // becomes ac and then ad, and the undo takes back just def on the next line. Where a row has
    // more Ctrl+Z or Ctrl+Y than changes, the extra ones do nothing.
    const UndoCase cases[] = {
        {"F3 undone", "one{ENTER}two{ENTER}three{UP}{F3}{CTRL-Z}", {"one", "two", "three"}},
        {"F3 done again", "one{ENTER}two{ENTER}three{UP}{F3}{CTRL-Z}{CTRL-Y}", {"one", "three"}},
        {"F5 undone", "one{ENTER}two{F5}{CTRL-Z}", {"one", "two"}},
        {"F4 undone", "one{ENTER}two{UP}{F4}{CTRL-Z}", {"one", "two"}},
        {"a paste undone", "ab{PASTE}x\ny z{/PASTE}{CTRL-Z}", {"ab"}},
        {"a paste done again", "ab{PASTE}x\ny z{/PASTE}{CTRL-Z}{CTRL-Y}", {"abx", "y z"}},
        {"a run of typing on a line is one change", "abc{LEFT}{BS}d{ENTER}def{CTRL-Z}", {"ad"}},
        {"step by step back to the start, and no further", "one{ENTER}two{CTRL-Z}{CTRL-Z}{CTRL-Z}{CTRL-Z}x{ENTER}",
         {"x"}},
        {"all the way forward again", "one{ENTER}two{F3}{CTRL-Z}{CTRL-Z}{CTRL-Z}{CTRL-Y}{CTRL-Y}{CTRL-Y}{CTRL-Y}",
         {"one"}},
        {"a new change drops what was undone", "abc{CTRL-Z}x{CTRL-Y}", {"x"}},
        {"F1 undone", "abc{F1}{CTRL-Z}", {"abc"}},
    };
    for (const UndoCase& test : cases) {
        SetUp();
        edit(test.script);
        EXPECT_EQ(messageLines(m.c.buffer), test.lines) << test.name;
    }
}

TEST_F(CommandLoop, UndoPutsTheCursorWhereTheChangeWasAndTheFlagBack) {
    edit("{DOWN}{DOWN}{END}abc{F1}{DOWN}{DOWN}{CTRL-Z}");
    EXPECT_EQ(line(3), padded("abc")) << "the F1 undone";
    EXPECT_EQ(m.c.buffer.caseFlags[3], 0);
    EXPECT_EQ(currentLine(), 3);
    EXPECT_EQ(m.c.state.cursorColumn, 4) << "where F1 was pressed";
}

TEST_F(CommandLoop, TheSubjectsEditIsUndoneAndDrawnAgain) {
    edit("{F7}new{ENTER}{CTRL-Z}{SHOT undone}");
    EXPECT_EQ(m.c.state.subject, kDefaultSubject);
    edit("{F7}new{ENTER}{CTRL-Z}{CTRL-Y}");
    EXPECT_EQ(m.c.state.subject, "NEW" + kDefaultSubject.substr(3));
}

TEST_F(CommandLoop, APasteMovesTheLinesBelowAndShowsWhereItEnds) {
    edit("first{ENTER}second{UP}{HOME}"
         "{PASTE}It was the best of times, it was the worst of times, it was the age of wisdom, "
         "it was the age of foolishness.\n\n> a quoted line\n{/PASTE}{SHOT pasted}");
    EXPECT_EQ(messageLines(m.c.buffer),
              (std::vector<std::string>{
                  "It was the best of times, it was the worst of times, it was the age of",
                  "wisdom, it was the age of foolishness.", "", "> a quoted line", "first", "second"}));
    EXPECT_EQ(currentLine(), 5);
    EXPECT_EQ(m.c.state.cursorColumn, 1);
    EXPECT_EQ(textAt(at("pasted"), 5, 6, 38), "wisdom, it was the age of foolishness.") << "the lines shown again";
}

TEST_F(CommandLoop, APasteThatOverflowsSaysHowMuchWasLeftOut) {
    std::string paste;
    for (int i = 1; i <= 25; ++i) paste += "line " + std::to_string(i) + "\n";
    edit("{PASTE}" + paste + "{/PASTE}{SHOT note}x");
    EXPECT_EQ(textAt(at("note"), 6, 10, 52), "Line 19 is full: 42 characters of the paste left out")
        << "lines 20 to 25";
    EXPECT_EQ(line(19), padded("line 19"));
    EXPECT_EQ(line(1), padded("line 1")) << "the key that closed the note typed nothing";
    EXPECT_EQ(currentLine(), 19);
}

TEST_F(CommandLoop, TheSubjectTakesAPasteInCapitalsUpToItsWidth) {
    m.c.state.subject = std::string(60, ' ');
    // The accented letter becomes E, the curly quotes become apostrophes and the colon is left
    // out. That makes 12 characters, so 48 of the 60 x fit.
    edit("{F7}{PASTE}Caf\xC3\xA9 \xE2\x80\x9Cnews\xE2\x80\x9D: " + std::string(60, 'x') + "{/PASTE}{ENTER}");
    EXPECT_EQ(m.c.state.subject, "CAFE 'NEWS' " + std::string(48, 'X'));
}

TEST_F(CommandLoop, WordWrapCarriesTheWordTypedAcrossColumnSeventy) {
    // The text has 71 characters. Without word wrap the t lands on the s in column 70; with it,
    // last moves whole to the next line and the first line keeps 66 characters.
    const std::string typed = "The riders crossed the river at dawn and the north gate is ours at last";
    edit(typed + "{ENTER}");
    EXPECT_EQ(messageLines(m.c.buffer), (std::vector<std::string>{typed.substr(0, 69) + "t"}))
        << "without word wrap the last cell is typed over";
    SetUp();
    m.c.wordWrap = true;
    edit(typed + "{ENTER}more{ENTER}");
    EXPECT_EQ(messageLines(m.c.buffer), (std::vector<std::string>{typed.substr(0, 66), "last", "more"}));
}

}  // namespace
}  // namespace vren::test
