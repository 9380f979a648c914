/*
 * Feeds hand-made field tables to importIncomingMessage and checks what a reply starts with:
 * names, subject, quoted lines and the carried date and identifier. setIncoming turns a
 * colon-separated text into the table, which the import reads together with the game name of the
 * hand-over record. The fixture first fills the reply state with marker values, so a field that
 * was written can be told from one left alone. quotedLines is also checked directly, and the last
 * test follows the subject to the screen pixels.
 */
#include <gtest/gtest.h>

#include "exchange/import.h"
#include "core/image_arrays.h"
#include "image_fixtures.h"
#include "test_composer.h"

namespace vren::test {
namespace {

const std::string kBlank70(70, ' ');

// The incoming lines as the hand-over processing leaves them: the fields of
// `text` between colons, from line 1.
void setIncoming(Composer& c, std::string_view text) {
    // The whole table is emptied because a shorter text would otherwise leave fields of the one
    // before. Entry 0 stays empty: "A:B" puts A in entry 1 and B in entry 2, with a count of 2.
    c.incomingLines.fill({});
    c.incomingLineCount = 1;
    for (char ch : text) {
        if (ch == ':') {
            ++c.incomingLineCount;
        } else {
            c.incomingLines[c.incomingLineCount] += ch;
        }
    }
}

class Import : public ::testing::Test {
protected:
    // Tests with several cases call this again before a case, since an import leaves its results
    // in the names, subject and lines. It does not touch the incoming table, which the tests set
    // themselves.
    void SetUp() override {
        t.c.handover.set(HandoverRecord::kGameName, "VREN");
        t.c.state.subject = std::string(60, 'S');
        t.c.state.topOffset = 5;
        t.c.state.playerNames = {"", "BEFORE 1", "BEFORE 2"};
        for (int n = 0; n <= 20; ++n) t.c.buffer.lines[n] = "old", t.c.buffer.caseFlags[n] = 1;
    }
    void expectUntouchedReplyState() {
        EXPECT_EQ(t.c.state.subject, std::string(60, 'S'));
        EXPECT_EQ(t.c.state.topOffset, 5);
        EXPECT_EQ(t.c.state.playerNames[1], "BEFORE 1");
        EXPECT_EQ(t.c.state.playerNames[2], "BEFORE 2");
    }
    TestComposer t;
};

TEST(QuotedLines, SlicesOf70QuotedWith68Characters) {
    // The running alphabet makes a shift visible. Slices advance by 70 but keep 68 characters
    // after the mark, so characters 68 and 69 of the first slice appear in no line.
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += static_cast<char>('A' + i % 26);
    const auto lines = quotedLines(hundred);
    EXPECT_EQ(lines[1], "*>" + hundred.substr(0, 68));
    EXPECT_EQ(lines[2], "*>" + hundred.substr(70, 30));
    for (int k = 3; k <= 19; ++k) EXPECT_EQ(lines[k], "") << k;

    // These 150 characters make slices of 70, 70 and 10. The x is the 70th of its slice, so it
    // decides that the slice is quoted, yet is itself cut off with what follows the 68th.
    const std::string mixed = kBlank70 + std::string(69, ' ') + "x" + std::string(10, ' ');
    const auto blanks = quotedLines(mixed);
    EXPECT_EQ(blanks[1], kBlank70) << "a blank slice is kept without the quote mark";
    EXPECT_EQ(blanks[2], "*>" + std::string(68, ' ')) << "one non-blank character anywhere quotes the slice";
    EXPECT_EQ(blanks[3], std::string(10, ' ')) << "a short blank slice stays short";

    const auto full = quotedLines(std::string(1400, 'q'));
    for (int k = 1; k <= 19; ++k) EXPECT_EQ(full[k], "*>" + std::string(68, 'q')) << k;
}

TEST_F(Import, AReplyTakesPlayersSubjectAndQuotedText) {
    // MESS=1 is entry 7, so sender, addressee and subject are entries 8, 9 and 10; date and
    // identifier are entries 3 and 4. The question and its 58 blanks fill exactly 70 characters,
    // which puts FINE. at the start of the second slice.
    setIncoming(t.c, "GAMESYS:ROUND 3:01-02-93:10.11.12.345:0:M:MESS=1:DESMOND:MARGOT:HELLO THERE:PLAY=2:"
                     "DESMOND:Y:MARGOT:Y:VRENMESS=HOW ARE YOU?" + std::string(58, ' ') + "FINE.:STOP");
    importIncomingMessage(t.c);
    EXPECT_EQ(t.c.carriedDate, "01-02-93");
    EXPECT_EQ(t.c.carriedId, "10.11.12.345");
    EXPECT_EQ(t.c.state.playerNames[1], "MARGOT") << "the writer of the reply";
    EXPECT_EQ(t.c.state.playerNames[2], "DESMOND") << "the sender becomes the addressee";
    EXPECT_EQ(t.c.state.subject, "HELLO THERE" + std::string(49, ' '));
    EXPECT_EQ(t.c.state.topOffset, 0);
    EXPECT_EQ(t.c.buffer.lines[1], "*>HOW ARE YOU?" + std::string(56, ' '));
    EXPECT_EQ(t.c.buffer.lines[2], "*>FINE.");
    for (int k = 3; k <= 19; ++k) EXPECT_EQ(t.c.buffer.lines[k], "") << k;
    EXPECT_EQ(t.c.buffer.lines[20], kBlank70);
    EXPECT_EQ(t.c.buffer.lines[0], "old");
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(t.c.buffer.caseFlags[k], 0) << k;
    EXPECT_EQ(t.c.buffer.caseFlags[0], 1);
}

TEST_F(Import, WhereTheMessageAndTextLinesAreFound) {
    const struct {
        const char* name;
        // VRENMESS= has 9 characters, so the body starts at the 10th character of the line found.
        // The same cut on MESS=1 alone gives nothing, which is why the case with a blank before
        // VRENMESS= expects an empty first line.
        std::string text;
        std::string writer, addressee, subjectStart, line1;
    } cases[] = {
        {"'MESS=' anywhere in a field", "A:B:::X-MESS=9:FROM:TO:SUBJ:VRENMESS=BODY", "TO", "FROM", "SUBJ", "*>BODY"},
        {"the first message line wins", "A:B:::MESS=1:FROM:TO:SUBJ:MESS=2:F2:T2:S2:VRENMESS=BODY", "TO", "FROM", "SUBJ",
         "*>BODY"},
        {"the text line is also the first 'MESS=' line", "A:B:::VRENMESS=BODY:FROM:TO:SUBJ", "TO", "FROM", "SUBJ",
         "*>BODY"},
        {"without a text line the message line is cut from its 10th character",
         "A:B:::MESS=1 - and then some:FROM:TO:SUBJ", "TO", "FROM", "SUBJ", "*>and then some"},
        {"'VRENMESS=' must begin the field", "A:B:::MESS=1:FROM:TO:SUBJ: VRENMESS=NOT THIS", "TO", "FROM", "SUBJ",
         ""},
        {"the first text line wins", "A:B:::MESS=1:FROM:TO:SUBJ:VRENMESS=ONE:VRENMESS=TWO", "TO", "FROM", "SUBJ",
         "*>ONE"},
        {"names are taken unchanged", "A:B:::MESS=1: from :  to  :SUBJ:VRENMESS=X", "  to  ", " from ", "SUBJ", "*>X"},
        {"a colon in the body ends the quoted text", "A:B:::MESS=1:F:T:S:VRENMESS=BEFORE:AFTER", "T", "F", "S",
         "*>BEFORE"},
        {"entries past the count are empty", "A:B:::MESS=1", "", "", "", ""},
    };
    for (const auto& k : cases) {
        SetUp();
        setIncoming(t.c, k.text);
        importIncomingMessage(t.c);
        EXPECT_EQ(t.c.state.playerNames[1], k.writer) << k.name;
        EXPECT_EQ(t.c.state.playerNames[2], k.addressee) << k.name;
        EXPECT_TRUE(t.c.state.subject.starts_with(k.subjectStart)) << k.name << ": " << t.c.state.subject;
        EXPECT_EQ(t.c.state.subject.size(), 60u) << k.name;
        EXPECT_EQ(t.c.buffer.lines[1], k.line1) << k.name;
    }
}

TEST_F(Import, AnEmptyTextLineGivesNineteenEmptyLines) {
    setIncoming(t.c, "A:B:::MESS=1:F:T:S:VRENMESS=");
    importIncomingMessage(t.c);
    for (int k = 1; k <= 19; ++k) EXPECT_EQ(t.c.buffer.lines[k], "") << k;
    EXPECT_EQ(t.c.buffer.lines[20], kBlank70);
}

TEST_F(Import, WithoutAMessageLineOnlyTheLinesAndCarriedFieldsChange) {
    // MES=1 lacks the second S, so no field contains MESS= and the import finds no message.
    setIncoming(t.c, "A:B:DATE:ID:MES=1:F:T:S");
    importIncomingMessage(t.c);
    expectUntouchedReplyState();
    EXPECT_EQ(t.c.carriedDate, "DATE");
    EXPECT_EQ(t.c.carriedId, "ID");
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(t.c.buffer.lines[k], kBlank70) << k;
}

TEST_F(Import, ANewGameClearsTheLinesAndCarriesNothing) {
    t.c.handover.set(HandoverRecord::kGameName, "NEW GAME");
    setIncoming(t.c, "A:B:DATE:ID:MESS=1:F:T:S:VRENMESS=BODY");
    t.c.carriedDate = "stale";
    importIncomingMessage(t.c);
    expectUntouchedReplyState();
    EXPECT_EQ(t.c.carriedDate, "");
    EXPECT_EQ(t.c.carriedId, "");
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(t.c.buffer.lines[k], kBlank70) << k;

    // The name must match exactly: with a leading blank or in lower case it gets the ordinary
    // import.
    for (const char* notNew : {" NEW GAME", "new game"}) {
        SetUp();
        t.c.handover.set(HandoverRecord::kGameName, notNew);
        setIncoming(t.c, "A:B:DATE:ID:MESS=1:F:T:S:VRENMESS=BODY");
        importIncomingMessage(t.c);
        EXPECT_EQ(t.c.buffer.lines[1], "*>BODY") << notNew;
    }
}

TEST_F(Import, LongSubjectsAreCutAndFieldsPastTheTableAreEmpty) {
    setIncoming(t.c, "A:B:::MESS=1:F:T:" + std::string(59, 'S') + "XYZ");
    importIncomingMessage(t.c);
    EXPECT_EQ(t.c.state.subject, std::string(59, 'S') + "X");

    SetUp();
    setIncoming(t.c, "A:B:::MESS=1:F:T:" + std::string(60, 'S'));
    importIncomingMessage(t.c);
    EXPECT_EQ(t.c.state.subject, std::string(60, 'S'));

    for (int last : {498, 499, 500}) {  // the subject would be entry 501 or beyond
        SetUp();
        t.c.incomingLines.fill({});
        t.c.incomingLines[last] = "MESS=1";
        t.c.incomingLineCount = static_cast<std::int16_t>(last);
        if (last < 500) t.c.incomingLines[last + 1] = "SENDER";
        importIncomingMessage(t.c);
        EXPECT_EQ(t.c.state.subject, std::string(60, ' ')) << last;
    }
    SetUp();
    t.c.incomingLines.fill({});
    // The subject is three entries on, and 497 + 3 is entry 500, inside the table but empty here,
    // so the subject is still 60 blanks.
    t.c.incomingLines[497] = "MESS=1";
    t.c.incomingLineCount = 497;
    importIncomingMessage(t.c);
    EXPECT_EQ(t.c.state.subject, std::string(60, ' ')) << "entry 500 is the last one there is";
}

TEST_F(Import, TheSubjectIsDrawnInTheBitmapFont) {
    t.tp.drive.write("VREN/CHARS.SET", fontFile());
    t.tp.files.loadImageFile("\\VREN\\CHARS.SET", t.c.glyphArray.bytes());
    t.screen().enterGraphicsMode();
    setIncoming(t.c, "A:B:::MESS=1:F:T:Q");
    importIncomingMessage(t.c);
    const IndexedPicture q = fontGlyph('Q' - 64);
    const IndexedPicture blank = fontGlyph(37);
    // A glyph is 6 by 7 pixels stored row by row: i = 8 is column 2 of row 1. The 60th cell starts
    // 59 * 6 = 354 pixels further right and holds a padding blank.
    for (int i = 0; i < 42; ++i) {
        const int x = i % 6, y = i / 6;
        ASSERT_EQ(t.screen().pixel(42 + x, 212 + y), q.indices[i]) << x << "," << y;
        ASSERT_EQ(t.screen().pixel(42 + 59 * 6 + x, 212 + y), blank.indices[i]) << "the 60th cell";
    }
}

}  // namespace
}  // namespace vren::test
