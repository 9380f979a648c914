// The editor loop's line operations and cursor moves, without the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "editor/message_edits.h"
#include "core/composer.h"

namespace vren::test {
namespace {

// A buffer whose lines all differ, so a line in the wrong slot shows. The flags alternate 1, 0, 1,
// so a shift by one slot would show as well. Slot 0 is left alone, and the texts are not padded to
// 70.
EditorBuffer numberedBuffer() {
    EditorBuffer b;
    for (int i = 1; i <= 20; ++i) b.lines[i] = "line " + std::to_string(i);
    for (int i = 1; i <= 20; ++i) b.caseFlags[i] = static_cast<std::int16_t>(i % 2);
    return b;
}

const std::string kBlank(70, ' ');

TEST(MessageEdits, InsertThenDeleteOnTheSameLineGivesTheMessageBack) {
    for (int n : {1, 7, 19}) {
        EditorBuffer b = numberedBuffer();
        insertBlankLine(b, n);
        EXPECT_EQ(b.lines[n], kBlank) << n;
        EXPECT_EQ(b.lines[20], "line 19") << n << ": line 19 is pushed into the hidden line";
        if (n < 19) {
            EXPECT_EQ(b.lines[n + 1], "line " + std::to_string(n)) << n;
        }
        EXPECT_EQ(b.lines[0], "") << "slot 0 stays empty";
        deleteLine(b, n);
        const EditorBuffer original = numberedBuffer();
        for (int i = 1; i <= 19; ++i) EXPECT_EQ(b.lines[i], original.lines[i]) << n << ", line " << i;
        EXPECT_EQ(b.lines[20], kBlank) << n << ": the old line 20 is lost";
        EXPECT_EQ(b.caseFlags, original.caseFlags) << "case flags stay with their slots";
    }
}

TEST(MessageEdits, DeletingLineNineteenBringsBackTheHiddenLine) {
    EditorBuffer b = numberedBuffer();
    deleteLine(b, 19);
    EXPECT_EQ(b.lines[19], "line 20");
    EXPECT_EQ(b.lines[18], "line 18");
    EXPECT_EQ(b.lines[20], kBlank);
}

// Flag 0 turns the line into capitals and sets the flag; flag 1 turns it into small letters and
// clears it. The letters themselves are not consulted, so a mixed line with flag 0 becomes all
// capitals first.
TEST(MessageEdits, CaseChangeFollowsTheFlagNotTheText) {
    EditorBuffer b;
    b.lines[3] = "MiXed *> 12 z";
    changeCase(b, 3);
    EXPECT_EQ(b.lines[3], "MIXED *> 12 Z");
    EXPECT_EQ(b.caseFlags[3], 1);
    changeCase(b, 3);
    EXPECT_EQ(b.lines[3], "mixed *> 12 z") << "the earlier mix is not restored";
    EXPECT_EQ(b.caseFlags[3], 0);
    // Two bytes above 127 and the braces. The opening brace comes right after z in ASCII, so a
    // range that ran one too far would change it.
    b.lines[4] = std::string("\x84\xE1{}", 4);
    changeCase(b, 4);
    EXPECT_EQ(b.lines[4], std::string("\x84\xE1{}", 4)) << "only a-z and A-Z change";
}

TEST(MessageEdits, ClearingBlanksEveryLineAndFlag) {
    EditorBuffer b = numberedBuffer();
    clearMessage(b);
    EXPECT_EQ(b.lines[0], "");
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(b.lines[i], kBlank) << i;
        EXPECT_EQ(b.caseFlags[i], 0) << i;
    }
}

struct MoveCase {
    const char* name;
    ViewStep (*move)(EditorView);
    EditorView from;
    EditorView to;
    bool scrolled;
};

TEST(MessageEdits, UpAndDownScrollOnlyAtTheEdges) {
    const MoveCase cases[] = {
        {"up on line 1", lineAbove, {4, 0}, {4, 0}, false},
        {"up in the middle", lineAbove, {9, 3}, {8, 3}, false},
        {"up on row 4 with lines above", lineAbove, {4, 3}, {4, 2}, true},
        {"up on row 5", lineAbove, {5, 0}, {4, 0}, false},
        {"down on line 19", lineBelow, {14, 8}, {14, 8}, false},
        {"down in the middle", lineBelow, {9, 3}, {10, 3}, false},
        {"down on row 14 with lines below", lineBelow, {14, 7}, {14, 8}, true},
        {"down on row 13", lineBelow, {13, 8}, {14, 8}, false},
    };
    for (const MoveCase& k : cases) {
        const ViewStep step = k.move(k.from);
        EXPECT_EQ(step.view, k.to) << k.name;
        EXPECT_EQ(step.scrolled, k.scrolled) << k.name;
    }
}

// A message from lines given as text, the rest blank.
EditorBuffer messageOf(const std::vector<std::string>& lines) {
    EditorBuffer b;
    clearMessage(b);
    // Each text may have at most 70 characters, since the padding is 70 minus its size in an
    // unsigned type, and there may be at most 20 texts. They go in from slot 1.
    for (std::size_t i = 0; i < lines.size(); ++i) b.lines[i + 1] = std::string(lines[i]).append(70 - lines[i].size(), ' ');
    return b;
}

// The lines up to the last one that holds text, without their trailing blanks.
std::vector<std::string> writtenLines(const EditorBuffer& b) {
    std::vector<std::string> lines;
    // For a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string. Blank lines between written ones stay in the list; only those at the end are
    // dropped.
    for (int i = 1; i <= 20; ++i) lines.push_back(b.lines[i].substr(0, b.lines[i].find_last_not_of(' ') + 1));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// The words are joined by single blanks with none at the end: "x" three times gives "x x x".
std::string repeated(const std::string& word, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += (i ? " " : "") + word;
    return text;
}

const std::string k69(69, 'a');
const std::string k70(70, 'b');

// The result holds the cursor after the paste and the number of characters left out. An empty
// `after` marks a case whose outcome this table does not check.
struct PasteCase {
    const char* name;
    std::vector<std::string> before;
    MessagePlace at;
    std::string text;
    std::vector<std::string> after;
    PasteResult result;
};

TEST(PasteFlow, APasteFlowsFromTheCursorWordByWord) {
    const PasteCase cases[] = {
        {"into an empty message", {}, {1, 1}, "hello world", {"hello world"}, {{1, 12}, 0}},
        {"between the words of a line, as insert typing", {"one three"}, {1, 5}, "two ", {"one two three"},
         {{1, 9}, 0}},
        {"glued to the word at the cursor", {"hello"}, {1, 6}, "there", {"hellothere"}, {{1, 11}, 0}},
        {"a word that would cross column 70 starts the next line",
         {std::string(65, 'x')}, {1, 66}, " abcd efgh", {std::string(65, 'x') + " abcd", "efgh"}, {{2, 5}, 0}},
        {"the blanks where a line breaks are dropped", {}, {1, 1},
         std::string(68, 'x') + "   next", {std::string(68, 'x'), "next"}, {{2, 5}, 0}},
        {"a word longer than a line is cut at column 70", {}, {1, 1}, k70 + "cc dd",
         {k70, "cc dd"}, {{2, 6}, 0}},
        {"a line break starts a new line, a blank line stays", {}, {1, 1}, "one\n\n> quoted\nfour",
         {"one", "", "> quoted", "four"}, {{4, 5}, 0}},
        {"a paste that ends with a line break leaves the cursor on the next line", {"tail"}, {1, 1}, "head\n",
         {"head", "tail"}, {{2, 1}, 0}},
        {"the lines below move down as F4 moves them", {"first", "second", "third"}, {2, 1}, "new\n",
         {"first", "new", "second", "third"}, {{3, 1}, 0}},
        {"what stood behind the cursor follows the paste onto the next line", {k69.substr(0, 60) + " tail"}, {1, 61},
         " more words", {k69.substr(0, 60) + " more", "words tail"}, {{2, 6}, 0}},
        {"the paste ends where it would push text past line 19",
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "last"}, {1, 2},
         "\nx\ny\nz", {"a", "x", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "last"},
         {{2, 2}, 2}},
        {"a cut paste keeps what stood behind the cursor", {std::string(69, 'q') }, {1, 1},
         repeated("word", 300) + " ", {}, {}},
        {"nothing fits: nothing is pasted", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                                             "19"}, {1, 1}, "x\ny", {"x", "", "", "", "", "", "", "", "", "", "", "",
                                             "", "", "", "", "", "", "19"}, {{1, 2}, 1}},
        {"a cursor beyond the text pastes at the cursor", {"ab"}, {1, 5}, "cd", {"ab  cd"}, {{1, 7}, 0}},
        {"a paste that fills column 70 leaves the cursor there", {}, {1, 1}, k70, {k70}, {{1, 70}, 0}},
    };
    for (const PasteCase& test : cases) {
        EditorBuffer b = messageOf(test.before);
        const PasteResult result = pasteIntoMessage(b, test.at, test.text);
        if (test.after.empty()) continue;  // checked on its own below
        EXPECT_EQ(writtenLines(b), test.after) << test.name;
        EXPECT_EQ(result, test.result) << test.name << ": cursor " << result.cursor.line << "," << result.cursor.column
                                       << ", left out " << result.leftOut;
        // Pasting must keep each slot at 70 characters, the hidden line included.
        for (int i = 1; i <= 20; ++i) EXPECT_EQ(b.lines[i].size(), 70u) << test.name << ", line " << i;
    }
}

TEST(PasteFlow, ALongPasteStopsAtLineNineteenWithTheTextBehindTheCursorKept) {
    EditorBuffer b = messageOf({"start of the line tail"});
    // The blank at the end keeps the last word apart from the tail and makes each of the 400 words
    // exactly five characters with its blank.
    const std::string paste = repeated("word", 400) + " ";
    // "start of the line " is 18 characters, so column 19 is the t of tail.
    const PasteResult result = pasteIntoMessage(b, {1, 19}, paste);
    const std::vector<std::string> lines = writtenLines(b);
    ASSERT_EQ(lines.size(), 19u) << "filled to line 19, none past it";
    EXPECT_EQ(lines[0].substr(0, 23), "start of the line word ");
    EXPECT_EQ(lines[18].substr(lines[18].size() - 5), " tail") << "what stood behind the cursor comes last";
    std::string joined;
    for (const std::string& line : lines) joined += line + " ";
    // The letter w occurs only in the pasted word, so counting it counts the words that got in.
    const std::size_t words = static_cast<std::size_t>(std::count(joined.begin(), joined.end(), 'w'));
    EXPECT_EQ(result.leftOut, static_cast<int>((400 - words) * 5)) << "the words left out and their blanks";
    for (const std::string& line : lines) EXPECT_LE(line.size(), 70u);
    EXPECT_EQ(result.cursor.line, 19);
}

TEST(PasteFlow, AHugePasteIsCutQuickly) {
    EditorBuffer b = messageOf({});
    const PasteResult result = pasteIntoMessage(b, {1, 1}, repeated("x", 32000));
    EXPECT_EQ(writtenLines(b).size(), 19u);
    // 35 x with 34 blanks take 69 columns, and a 36th would need 71. Nineteen lines hold 665, so
    // 31335 x are left out with the 31334 blanks between them, 62669 in all; the blank at the cut
    // is not counted.
    EXPECT_EQ(result.leftOut, (32000 - 19 * 35) * 2 - 1) << "35 a line; the x and the blanks between them";
}

// `typed` is the character that no longer fits on the full line. An empty `cursor` means there was
// no room, and then the message must be unchanged.
struct WrapCase {
    const char* name;
    std::vector<std::string> before;
    int line;
    char typed;
    std::vector<std::string> after;
    std::optional<MessagePlace> cursor;
};

TEST(WordWrap, TheWordTypedAcrossTheLastColumnGoesToTheNextLine) {
    const std::string full = std::string(60, 'x') + " wordwordw";  // 70 characters, the last word 9 long
    const WrapCase cases[] = {
        {"onto a blank next line", {full}, 1, 'o', {std::string(60, 'x'), "wordwordwo"}, MessagePlace{2, 11}},
        {"a line is inserted where the next holds text", {full, "next"}, 1, 'o',
         {std::string(60, 'x'), "wordwordwo", "next"}, MessagePlace{2, 11}},
        {"a blank typed goes to the next line with nothing", {full, "next"}, 1, ' ', {full, "", "next"},
         MessagePlace{2, 1}},
        {"one word fills the line: no room", {k70}, 1, 'z', {k70}, std::nullopt},
        {"on line 19: no room", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", full}, 19, 'o',
         {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", full}, std::nullopt},
        {"an inserted line would push line 19 out: no room",
         {full, "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s"}, 1, 'o',
         {full, "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s"}, std::nullopt},
    };
    for (const WrapCase& test : cases) {
        EditorBuffer b = messageOf(test.before);
        EXPECT_EQ(wrapWord(b, test.line, test.typed), test.cursor) << test.name;
        EXPECT_EQ(writtenLines(b), test.after) << test.name;
    }
}

TEST(EditorViewShowing, TheViewScrollsOnlyAsFarAsTheLineNeeds) {
    EXPECT_EQ(viewShowing({6, 0}, 5), (EditorView{8, 0})) << "a line in view: the view stays";
    EXPECT_EQ(viewShowing({4, 0}, 15), (EditorView{14, 4}));
    EXPECT_EQ(viewShowing({9, 8}, 3), (EditorView{4, 2}));
    EXPECT_EQ(viewShowing({4, 0}, 19), (EditorView{14, 8}));
}

MessageState stateWith(const std::string& line1) {
    MessageState m;
    m.lines[1] = line1;
    return m;
}

TEST(EditHistoryTest, UndoGoesBackToTheStartAndRedoForwardAgain) {
    EditHistory h(stateWith("start"));
    EXPECT_FALSE(h.undo()) << "nothing to undo at the start";
    // Recording an unchanged message must not add a step, or an undo would appear to do nothing.
    h.record(stateWith("start"), {});
    EXPECT_FALSE(h.undo()) << "a record of the message as it stands is no change";
    // A record takes the message after the change and the place where the change was made. Undo
    // gives the message before it, redo the message after it, and both give that same place.
    h.record(stateWith("one"), {{5, 0}, 3});
    h.record(stateWith("two"), {{6, 1}, 9});
    auto step = h.undo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->message, stateWith("one"));
    EXPECT_EQ(step->where, (CursorPlace{{6, 1}, 9})) << "the cursor where the change undone was made";
    step = h.undo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->message, stateWith("start"));
    EXPECT_FALSE(h.undo());
    step = h.redo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->message, stateWith("one"));
    EXPECT_EQ(step->where, (CursorPlace{{5, 0}, 3}));
    // The history stands at "one" with "two" still ahead. The new record takes the place of "two",
    // so redo has nothing left, and undo from "other" leads back to "one".
    h.record(stateWith("other"), {});
    EXPECT_FALSE(h.redo()) << "a new change drops the changes undone";
    EXPECT_EQ(h.undo()->message, stateWith("one"));
}

TEST(EditHistoryTest, ManyChangesStillUndoToTheStart) {
    EditHistory h(stateWith("start"));
    // Fifty more than the history keeps, so it has to drop some on the way.
    const int changes = static_cast<int>(EditHistory::kMostChanges) + 50;
    for (int i = 1; i <= changes; ++i) h.record(stateWith(std::to_string(i)), {});
    std::optional<EditHistory::Step> last;
    int undone = 0;
    while (auto step = h.undo()) last = step, ++undone;
    // Fewer steps than changes, and still the last one gives the starting message: the states
    // dropped lie between the start and the ones kept, never the start itself.
    EXPECT_EQ(undone, static_cast<int>(EditHistory::kMostChanges));
    EXPECT_EQ(last->message, stateWith("start"));
}

// The first number counts characters that found no room, the second those that cannot be typed.
// With both present the wording is shorter, and even two five-digit numbers must stay within 64
// characters.
TEST(PasteNoteTest, TheNoteSaysWhatWasLeftOutAndFitsTheFrame) {
    EXPECT_EQ(pasteNote(0, 0), "");
    EXPECT_EQ(pasteNote(1, 0), "Line 19 is full: 1 character of the paste left out");
    EXPECT_EQ(pasteNote(0, 3), "3 characters of the paste cannot be typed: left out");
    EXPECT_EQ(pasteNote(120, 2), "Line 19 is full: 120 characters left out, 2 not typable");
    EXPECT_LE(pasteNote(65536, 65536).size(), 64u);
}

}  // namespace
}  // namespace vren::test
