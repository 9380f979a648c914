// The editing screen's frame and message rows, read back from the pixels.
#include <gtest/gtest.h>

#include "core/message_rows.h"
#include "editor/editor_screen.h"
#include "image_fixtures.h"
#include "test_composer.h"

namespace vren::test {
namespace {

// Filling the screen with this colour first separates two kinds of empty cell: one that was never
// printed reads as 8, while a printed blank reads as -1.
constexpr int kBackdrop = 8;
// The leading blank lets the string start in column 5 while its first dot stands in column 6,
// where message column 1 is shown. The 70 marks after it end in column 75.
const std::string kRuler = " ....|....1....|....2....|....3....|....4....|....5....|....6....|....7";

// Draws with a test font on a screen filled with one colour, then reads cells or single pixels
// back. The font has to be written to the test drive before it is loaded into the glyph array, and
// both come before any drawing, since the title and banner take their letters from that array.
class EditorScreen : public ::testing::Test {
protected:
    void SetUp() override {
        t.tp.drive.write("VREN/CHARS.SET", fontFile());
        t.tp.files.loadImageFile("\\VREN\\CHARS.SET", t.c.glyphArray.bytes());
        t.screen().enterGraphicsMode();
        t.screen().fillBox(0, 0, 639, 349, kBackdrop);
        t.c.state.subject = "AB" + std::string(58, ' ');
        t.c.state.insertIndicator = "OFF";
        t.c.handover.set(HandoverRecord::kPacketFileName, "BOARD.QWK");
    }
    // Compares a glyph with the screen pixel by pixel, taking the indices row after row: with a
    // width of 6, index 7 is the second pixel of the second row. ASSERT leaves this helper at the
    // first difference, but the calling test goes on to its next glyph.
    void expectGlyph(int slot, int x, int y) {
        const IndexedPicture g = fontGlyph(slot);
        for (int i = 0; i < g.width * g.height; ++i) {
            ASSERT_EQ(t.screen().pixel(x + i % g.width, y + i / g.width), g.indices[i]) << "slot " << slot << " at x " << x;
        }
    }
    TestComposer t;
};

// One stretch of printed text in a single colour, with the row and column of its first cell.
struct CellRun {
    const char* what;
    int row;
    int column;
    std::string text;
    int colour;  // of the lit cells; blanks are painted in the background colour
};

TEST_F(EditorScreen, TheFrameStandsCellByCellInItsColours) {
    drawEditorFrame(t.c);
    const CellRun runs[] = {
        {"ruler", 15, 5, kRuler, 13},
        {"legend 1", 19, 58, "F1-Case   F2-Save", 15},
        {"legend 2", 20, 58, "F3-Del    F4-Ins ", 15},
        {"legend 3", 21, 58, "F5-Clear  F6-Quit", 15},
        {"legend 4", 22, 58, "F7-Subj ", 15},
        {"packet name", 22, 66, "BOARD.QWK", 14},
        {"line label", 23, 58, "C ", 13},
        {"line counter", 23, 60, "00 ", 15},
        {"column label", 23, 63, "L ", 13},
        {"column counter", 23, 65, "00 ", 15},
        {"insert label", 23, 68, "INS ", 13},
        {"insert indicator", 23, 72, "OFF", 15},
    };
    for (const CellRun& run : runs) {
        EXPECT_EQ(textAt(t.screen(), run.row, run.column, static_cast<int>(run.text.size())), run.text) << run.what;
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            const int col = run.column + static_cast<int>(i);
            // A printed blank has no lit pixel and gives -1. This also proves that the cell was
            // printed, because the untouched backdrop would give 8.
            EXPECT_EQ(textColourAt(t.screen(), run.row, col), run.text[i] == ' ' ? -1 : run.colour)
                << run.what << ", column " << col;
        }
    }
    // The name's nine characters fill columns 66 to 74, so column 75 is the first cell that
    // trailing blanks would have covered.
    EXPECT_EQ(textColourAt(t.screen(), 22, 75), kBackdrop) << "the packet name's trailing blanks are not printed";
    EXPECT_EQ(textColourAt(t.screen(), 23, 75), kBackdrop);
    EXPECT_EQ(textColourAt(t.screen(), 15, 4), kBackdrop);
    EXPECT_EQ(textAt(t.screen(), 15, 6, 1), ".") << "the ruler's first dot over message column 1";
    EXPECT_EQ(textAt(t.screen(), 15, 75, 1), "7") << "its 7 over message column 70";
}

TEST_F(EditorScreen, TheTitleAndTheBannerAreDrawnInTheBitmapFont) {
    t.c.state.bannerText = "Proto";
    // Letters use the slot of their place in the alphabet, a blank uses slot 37, and glyphs stand
    // 6 pixels apart. The subject's 60 cells are all drawn, blanks included, so the last one
    // starts at 42 + 6 * 59 = 396. The banner starts at 456, and its fifth letter stands at 456 +
    // 4 * 6 = 480.
    drawEditorFrame(t.c);
    expectGlyph(1, 42, 212);
    expectGlyph(2, 48, 212);
    expectGlyph(37, 54, 212);
    expectGlyph(37, 42 + 6 * 59, 212);
    expectGlyph(16, 456, 212);  // "P"
    expectGlyph(18, 462, 212);  // "r" in capitals
    expectGlyph(15, 480, 212);
    // The cell after the banner's last letter is untouched, so the banner, unlike the title, is
    // not filled up with blanks.
    EXPECT_EQ(t.screen().pixel(486, 212), kBackdrop);
}

TEST_F(EditorScreen, TheRowsShowElevenLinesFromTopOffsetInTheirColours) {
    // Every third line gets the quote mark, so both colours occur among the lines shown. The
    // numbers make a line on the wrong row visible.
    for (int n = 1; n <= 20; ++n) t.c.buffer.lines[n] = (n % 3 == 0 ? "*>LINE " : "LINE ") + std::to_string(n);
    t.c.state.topOffset = 8;
    showMessageLines(t.c);
    for (int row = 4; row <= 14; ++row) {
        const std::string& line = t.c.buffer.lines[row + 5];
        EXPECT_EQ(textAt(t.screen(), row, 6, static_cast<int>(line.size())), line) << "row " << row;
        EXPECT_EQ(textColourAt(t.screen(), row, 6), line.starts_with("*>") ? 14 : 11) << "row " << row;
        EXPECT_EQ(textColourAt(t.screen(), row, 6 + static_cast<int>(line.size())), kBackdrop)
            << "a short line overwrites only its own cells";
    }
    EXPECT_EQ(textColourAt(t.screen(), 15, 6), kBackdrop) << "line 20 is never shown";
}

TEST_F(EditorScreen, AnEmptyLineLeavesItsRowAsItWas) {
    t.c.buffer.lines[1] = std::string(70, 'X');
    showMessageLines(t.c);
    // An empty string prints no cell at all, so the old X's stay. Wiping a row takes a line of 70
    // blanks, which is what clearing the message stores.
    t.c.buffer.lines[1].clear();
    showMessageLines(t.c);
    EXPECT_EQ(textAt(t.screen(), 4, 6, 70), std::string(70, 'X'));
    EXPECT_EQ(textColourAt(t.screen(), 5, 6), kBackdrop);
}

}  // namespace
}  // namespace vren::test
