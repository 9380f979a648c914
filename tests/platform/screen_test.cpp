/*
 * Drives a Screen through its drawing calls and reads the result back as pixels, text, cursor
 * position, revision and changed areas. Each test enters graphics mode first, which blanks both
 * pages, so expected colours start from 0. Rows and columns count from 1 and pixels from 0; cells
 * of 8 by 14 pixels tie the two together. Drawing goes to page 0, while copyPage() uses page 1 to
 * keep a picture with its text records and bring it back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/picture/screen.h"
#include "test_platform.h"

namespace vren::test {
namespace {

TEST(ScreenText, PrintRepaintsWholeCellsInTextColours) {
    Screen s;
    s.enterGraphicsMode();
    s.fillBox(0, 0, 639, 349, 4);
    s.setTextColors(14, 0);
    s.moveCursor(3, 5);
    s.printText("A\xDB");
    EXPECT_EQ(textAt(s, 3, 5, 2), "A\xDB");
    EXPECT_EQ(textColourAt(s, 3, 5), 14);
    // The full block lights every pixel; the letter's cell has no red left.
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            EXPECT_EQ(cellPixel(s, 3, 6, x, y), 14);
            EXPECT_NE(cellPixel(s, 3, 5, x, y), 4);
        }
    }
    EXPECT_EQ(cellPixel(s, 3, 7, 0, 0), 4) << "the next cell stays";
    EXPECT_EQ(s.cursorRow(), 3);
    EXPECT_EQ(s.cursorColumn(), 7);
}

TEST(ScreenText, LineNumberFieldAndWrap) {
    Screen s;
    s.enterGraphicsMode();
    s.setTextColor(15);
    s.moveCursor(2, 10);
    s.printLine("XY");
    EXPECT_EQ(s.cursorRow(), 3);
    EXPECT_EQ(s.cursorColumn(), 1);
    s.moveCursor(4, 60);
    // The 7 is set to the right in two columns and the line is then ended, which takes the cursor
    // from row 4 to row 5.
    s.printNumberField(7, 2);
    EXPECT_EQ(textAt(s, 4, 60, 2), " 7");
    EXPECT_EQ(s.cursorRow(), 5);
    // Two columns are left on this row: A takes 79, B takes 80, and C goes on at column 1 of row
    // 7.
    s.moveCursor(6, 79);
    s.printText("ABC");
    EXPECT_EQ(textAt(s, 6, 79, 2), "AB");
    EXPECT_EQ(textAt(s, 7, 1, 1), "C");
}

TEST(ScreenText, PrintingPastTheLastRowScrollsUp) {
    Screen s;
    s.enterGraphicsMode();
    s.setTextColor(15);
    s.moveCursor(25, 1);
    s.printText("Q");
    // Ending the line on row 25 leaves no row to go to, so the page moves up by one and the cursor
    // stays on a blank row 25.
    s.printLine("");
    EXPECT_EQ(s.cursorRow(), 25);
    EXPECT_EQ(textAt(s, 24, 1, 1), "Q");
    EXPECT_EQ(textColourAt(s, 25, 1), -1);
}

TEST(ScreenBoxes, FilledAndOutlinedRectanglesIncludeCornersAndClip) {
    Screen s;
    s.enterGraphicsMode();
    s.fillBox(10, 20, 12, 22, 9);
    EXPECT_EQ(s.pixel(10, 20), 9);
    EXPECT_EQ(s.pixel(12, 22), 9);
    EXPECT_EQ(s.pixel(13, 22), 0);
    s.drawBox(100, 100, 104, 103, 11);
    EXPECT_EQ(s.pixel(100, 100), 11);
    EXPECT_EQ(s.pixel(104, 103), 11);
    EXPECT_EQ(s.pixel(102, 101), 0) << "an outline leaves the inside";
    s.fillBox(630, 340, 700, 400, 5);  // cut at the screen's edge
    EXPECT_EQ(s.pixel(639, 349), 5);
}

// Graphics mode clears both pages, once drawn on or not.
TEST(ScreenPages, GraphicsModeClearsBothPages) {
    Screen s;
    s.enterGraphicsMode();
    EXPECT_EQ(std::count(s.page(0).begin(), s.page(0).end(), 0), kScreenWidth * kScreenHeight);
    s.fillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 9);
    // Page 1 must be drawn on too, or the second count would pass on a page that was still blank.
    s.copyPage(0, 1);
    s.enterGraphicsMode();
    for (int page : {0, 1}) {
        EXPECT_EQ(std::count(s.page(page).begin(), s.page(page).end(), 0), kScreenWidth * kScreenHeight) << page;
    }
}

TEST(ScreenPages, CopyPageSavesAndRestoresAndOnlyPageZeroCountsAsChange) {
    Screen s;
    s.enterGraphicsMode();
    s.fillBox(0, 0, 9, 9, 3);
    s.copyPage(0, 1);
    const auto before = s.revision();
    s.copyPage(0, 1);
    EXPECT_EQ(s.revision(), before);
    s.fillBox(0, 0, 9, 9, 6);
    EXPECT_GT(s.revision(), before);
    s.copyPage(1, 0);
    EXPECT_EQ(s.pixel(5, 5), 3);
    EXPECT_EQ(s.page(0), s.page(1));
}

TEST(ScreenMode, ClearScreenBlanksPageZeroAndHomesTheCursor) {
    Screen s;
    s.enterGraphicsMode();
    s.fillBox(0, 0, 639, 349, 7);
    // Page 1 gets colour 7 as well, which shows below that clearScreen() leaves it alone.
    s.copyPage(0, 1);
    s.moveCursor(10, 10);
    s.clearScreen();
    EXPECT_EQ(s.pixel(320, 200), 0);
    EXPECT_EQ(s.pixel(320, 200, 1), 7);
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorColumn(), 1);
}

TEST(ScreenTextCells, PrintedCellsAreKnownUntilDrawnOver) {
    Screen s;
    s.enterGraphicsMode();
    s.setTextColors(14, 0);
    s.moveCursor(2, 3);
    s.printText("AB");
    EXPECT_TRUE(s.textCell(2, 3).printed);
    EXPECT_EQ(s.textCell(2, 4).ch, 'B');
    EXPECT_EQ(s.textCell(2, 4).foreground, 14);
    s.copyPage(0, 1);
    s.fillBox(16, 14, 16, 14, 3);  // one pixel of the cell at row 2, column 3
    // The cell's first pixel is at x (3 - 1) * 8 = 16, y (2 - 1) * 14 = 14. That one pixel is
    // enough to drop the record, while the neighbour, from x 24 on, keeps its own.
    EXPECT_FALSE(s.textCell(2, 3).printed);
    EXPECT_TRUE(s.textCell(2, 4).printed);
    s.copyPage(1, 0);
    EXPECT_TRUE(s.textCell(2, 3).printed) << "the saved page brings its text back";
    s.fillBox(700, 400, 800, 500, 1);  // wholly off the screen: nothing happens
    EXPECT_TRUE(s.textCell(2, 3).printed);
}

TEST(ScreenChanges, ChangedAreasAreTheChangedPixelsPerBandOfTextRows) {
    Screen s;
    s.enterGraphicsMode();
    // Takes whatever entering graphics mode left waiting, so that only the changes made below are
    // counted.
    s.takeChangedAreas();
    s.setTextColors(15, 0);
    s.moveCursor(2, 11);
    s.printText("AB");  // row 2: pixels y 14-27
    s.fillBox(5, 30, 6, 30, 3);  // row 3 only
    const std::vector<PixelArea> areas = s.takeChangedAreas();
    ASSERT_EQ(areas.size(), 2u);
    // Column 11 starts at x 80 and the second cell ends at x 95. These are bounds, not exact
    // values, because only lit pixels differ from the blank page and a letter need not reach its
    // cell's edges.
    EXPECT_GE(areas[0].x1, 80);
    EXPECT_LE(areas[0].x2, 95);
    EXPECT_GE(areas[0].y1, 14);
    EXPECT_LE(areas[0].y2, 27);
    EXPECT_EQ(areas[1], (PixelArea{5, 30, 6, 30}));
    EXPECT_TRUE(s.takeChangedAreas().empty()) << "each change is handed out once";
}

// Printing the same character again is skipped only while the cell still
// holds it: drawn over, copied over or scrolled, it is printed afresh.
TEST(ScreenText, TheSameCharacterAgainRepaintsACellThatWasDrawnOver) {
    const struct {
        const char* name;
        void (*spoil)(Screen&);
    } cases[] = {
        {"a box over part of it", [](Screen& s) { s.fillBox(2, 2, 4, 4, 12); }},
        {"a saved page without it", [](Screen& s) { s.copyPage(1, 0); }},
        {"the page scrolled", [](Screen& s) {
             // Ending a line on row 25 scrolls the page, which carries the W out of row 1.
             s.moveCursor(25, 1);
             s.printLine("");
         }},
    };
    for (const auto& k : cases) {
        Screen s;
        s.enterGraphicsMode();
        s.fillBox(0, 0, 639, 349, 12);
        // Saved before the W is printed, so copying page 1 back takes the letter away.
        s.copyPage(0, 1);
        s.setTextColors(14, 1);
        s.moveCursor(1, 1);
        s.printText("W");
        // A copy, not a reference: page 0 goes on changing while the cell is spoilt and printed
        // again.
        const Page printed = s.page(0);
        k.spoil(s);
        s.setTextColors(14, 1);
        s.moveCursor(1, 1);
        s.printText("W");
        for (int y = 0; y < kCellHeight; ++y) {
            for (int x = 0; x < kCellWidth; ++x) {
                ASSERT_EQ(s.pixel(x, y), printed[y * kScreenWidth + x]) << k.name << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace vren::test
