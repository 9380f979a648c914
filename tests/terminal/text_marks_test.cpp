// What the terminal keeps of page 0 besides its pixels and printed
// characters, told by the screen as it draws: the bitmap font's text, frames.
#include <gtest/gtest.h>

#include "platform/backends/terminal/text_marks.h"
#include "platform/picture/screen.h"

namespace vren {
namespace {

// Drawing what is already there is no change: a backend that watches the
// revision does nothing while the composer repaints the same picture.
TEST(TextMarks, OnlyRealChangesCount) {
    struct Case {
        const char* name;
        void (*draw)(Screen&);
    };
    const Case cases[] = {
        {"the same text again", [](Screen& s) { s.moveCursor(3, 4), s.printText("COLUMN 12"); }},
        {"the same box again", [](Screen& s) { s.fillBox(100, 100, 200, 150, 5); }},
        {"the same frame again", [](Screen& s) { s.drawBox(10, 10, 300, 80, 11); }},
        {"the saved page back unchanged", [](Screen& s) { s.copyPage(1, 0); }},
        {"the same font text again", [](Screen& s) { s.markFontText(42, 212, 6, 7, "RIVER"); }},
    };
    for (const Case& c : cases) {
        Screen s;
        keepTextMarks(s);
        s.enterGraphicsMode();
        s.setTextColors(14, 0);
        s.moveCursor(3, 4), s.printText("COLUMN 12");
        s.fillBox(100, 100, 200, 150, 5);
        s.drawBox(10, 10, 300, 80, 11);
        s.markFontText(42, 212, 6, 7, "RIVER");
        s.copyPage(0, 1);
        s.takeChangedAreas();
        const auto before = s.revision();
        c.draw(s);
        EXPECT_EQ(s.revision(), before) << c.name;
        EXPECT_TRUE(s.takeChangedAreas().empty()) << c.name;
    }
}

TEST(TextMarks, FontTextGoesToConsecutiveCellsInItsColours) {
    Screen s;
    keepTextMarks(s);
    s.enterGraphicsMode();
    s.fillBox(42, 212, 42 + 6 * 3 - 2, 212 + 5, 14);  // stands for three lit glyphs
    s.markFontText(42, 212, 6, 7, "RIV");
    ASSERT_EQ(marksOf(s).fontText().size(), 3u);
    EXPECT_EQ(marksOf(s).fontText()[0].row, 16);
    EXPECT_EQ(marksOf(s).fontText()[0].column, 6);
    EXPECT_EQ(marksOf(s).fontText()[2].column, 8);
    EXPECT_EQ(marksOf(s).fontText()[1].ch, 'I');
    EXPECT_EQ(marksOf(s).fontText()[1].foreground, 0) << "the colour of fewer pixels is the lettering";
    EXPECT_EQ(marksOf(s).fontText()[1].background, 14);
    s.copyPage(0, 1);
    s.fillBox(49, 214, 49, 214, 2);  // one pixel of the 'I'
    EXPECT_EQ(marksOf(s).fontText().size(), 2u) << "a changed glyph is no longer that character";
    s.copyPage(1, 0);
    EXPECT_EQ(marksOf(s).fontText().size(), 3u) << "the saved page brings it back";
    s.markFontText(580, 0, 6, 7, "LONG TEXT");
    EXPECT_EQ(marksOf(s).fontText().back().column, 80) << "text near the edge stays on the grid";
}

// Changes are searched for font text only on the rows that hold some; the
// rows kept in mind must follow the marks as they come and go.
TEST(TextMarks, FontTextIsForgottenOnWhicheverRowItIsDrawnOver) {
    Screen s;
    keepTextMarks(s);
    s.enterGraphicsMode();
    s.fillBox(0, 0, 639, 349, 1);
    s.markFontText(40, 16, 6, 7, "AB");   // row 2
    s.markFontText(40, 300, 6, 7, "CD");  // row 22
    s.copyPage(0, 1);
    s.fillBox(0, 150, 639, 160, 3);  // rows 11 and 12: no font text there
    EXPECT_EQ(marksOf(s).fontText().size(), 4u);
    s.fillBox(40, 16, 40, 16, 2);  // the 'A'
    ASSERT_EQ(marksOf(s).fontText().size(), 3u);
    s.fillBox(46, 300, 46, 300, 2);  // the 'D', on the other row
    ASSERT_EQ(marksOf(s).fontText().size(), 2u);
    EXPECT_EQ(marksOf(s).fontText()[0].ch, 'B');
    EXPECT_EQ(marksOf(s).fontText()[1].ch, 'C');
    s.copyPage(1, 0);
    s.fillBox(40, 300, 40, 300, 2);  // the 'C', after the saved page came back
    EXPECT_EQ(marksOf(s).fontText().size(), 3u);
}

TEST(TextMarks, FramesLastUntilTheirOutlineIsDrawnOver) {
    Screen s;
    keepTextMarks(s);
    s.enterGraphicsMode();
    s.copyPage(0, 1);
    s.fillBox(50, 50, 590, 100, 0);
    s.drawBox(50, 50, 590, 100, 11);
    s.drawBox(51, 51, 589, 99, 9);
    s.drawBox(49, 49, 591, 101, 9);
    ASSERT_EQ(marksOf(s).frames().size(), 3u) << "nested frames leave each other alone";
    s.setTextColors(15, 0);
    s.moveCursor(6, 10);
    s.printText("Happy with this message ?");
    EXPECT_EQ(marksOf(s).frames().size(), 3u) << "text inside a frame leaves it";
    s.fillBox(300, 0, 310, 349, 4);
    EXPECT_TRUE(marksOf(s).frames().empty());
    s.drawBox(10, 10, 20, 20, 3);
    s.copyPage(1, 0);
    EXPECT_TRUE(marksOf(s).frames().empty()) << "putting the saved picture back removes the dialog's frames";
}

}  // namespace
}  // namespace vren
