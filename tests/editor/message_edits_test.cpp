// The editor loop's line operations and cursor moves, without the screen.
#include <gtest/gtest.h>

#include "editor/message_edits.h"
#include "core/composer.h"

namespace vren::test {
namespace {

// Fills slots 1 to 20 with texts that name their own number, so a line moved to the wrong place
// can be recognised. The flags alternate so that a shift by one slot would show; slot 0 is left
// empty.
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

TEST(MessageEdits, CaseChangeFollowsTheFlagNotTheText) {
    EditorBuffer b;
    b.lines[3] = "MiXed *> 12 z";
    // A new buffer has flag 0, so the first call makes capitals and sets the flag to 1, and the
    // second makes small letters and sets it back to 0. The mixed text itself plays no part in the
    // choice.
    changeCase(b, 3);
    EXPECT_EQ(b.lines[3], "MIXED *> 12 Z");
    EXPECT_EQ(b.caseFlags[3], 1);
    changeCase(b, 3);
    EXPECT_EQ(b.lines[3], "mixed *> 12 z") << "the earlier mix is not restored";
    EXPECT_EQ(b.caseFlags[3], 0);
    // Two codes above 127 and the two braces have to survive. The brace "{" comes directly after
    // "z", so it would change if the range were one too long.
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

// One cursor move. A view is the cursor row followed by the top offset; move is the function under
// test.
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

}  // namespace
}  // namespace vren::test
