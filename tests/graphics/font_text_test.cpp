/*
 * Checks how characters map to glyph slots and how drawFontText and drawSubject put those glyphs
 * on the screen. The fixture loads the font into glyphArray, which the drawing reads, and fills
 * the screen with colour 8 to show what stays undrawn. expectGlyph then compares a cell with the
 * picture the font file was built from.
 */
#include <gtest/gtest.h>

#include <map>

#include "graphics/font_text.h"
#include "core/image_arrays.h"
#include "image_fixtures.h"
#include "test_composer.h"

namespace vren::test {
namespace {

TEST(GlyphTable, EveryDrawableCharacterHasItsSlot) {
    const std::pair<unsigned char, int> cases[] = {
        {'A', 1},  {'Z', 26}, {'0', 27}, {'9', 36}, {' ', 37}, {'!', 38}, {'#', 40}, {'\'', 44}, {'/', 52},
        {';', 53}, {'@', 58}, {'[', 59}, {'\\', 60}, {'`', 64}, {'{', 65}, {'|', 66}, {'~', 68},
        {'a', 0},  {'z', 0},  {'"', 0},  {':', 0},  {127, 0},  {219, 0},  {0, 0},   {13, 0},
    };
    for (const auto& [ch, slot] : cases) EXPECT_EQ(glyphSlot(ch), slot) << "character " << int(ch);
}

// Slot 0 means no glyph. The 67 owners are 26 letters, 10 digits and 31 signs; slot 39 stays free
// because the double quote, which would fall between 38 for ! and 40 for #, has no glyph.
TEST(GlyphTable, SlotsOneToSixtyEightButThirtyNineBelongToOneCharacterEach) {
    std::map<int, int> owners;
    for (int ch = 0; ch < 256; ++ch) {
        if (const int slot = glyphSlot(static_cast<unsigned char>(ch))) ++owners[slot];
    }
    EXPECT_EQ(owners.size(), 67u);
    EXPECT_EQ(owners.count(39), 0u);
    for (const auto& [slot, count] : owners) EXPECT_EQ(count, 1) << slot;
    EXPECT_EQ(owners.begin()->first, 1);
    EXPECT_EQ(owners.rbegin()->first, 68);
}

class FontText : public ::testing::Test {
protected:
    void SetUp() override {
        t.tp.drive.write("VREN/CHARS.SET", fontFile());
        t.tp.files.loadImageFile("\\VREN\\CHARS.SET", t.c.glyphArray.bytes());
        t.screen().enterGraphicsMode();
        t.screen().fillBox(0, 0, 639, 349, 8);
    }
    void expectGlyph(int slot, int x, int y) {
        const IndexedPicture g = fontGlyph(slot);
        for (int dy = 0; dy < g.height; ++dy) {
            for (int dx = 0; dx < g.width; ++dx) {
                ASSERT_EQ(t.screen().pixel(x + dx, y + dy), g.indices[dy * g.width + dx]) << "slot " << slot;
            }
        }
    }
    TestComposer t;
};

TEST_F(FontText, CharactersStandSixPixelsApart) {
    // drawFontText takes the row before the column, while expectGlyph takes x before y: this text
    // starts at x 42, y 212.
    drawFontText(t.c, 212, 42, "AB");
    expectGlyph(1, 42, 212);
    expectGlyph(2, 48, 212);
    EXPECT_EQ(t.screen().pixel(54, 212), 8);
}

TEST_F(FontText, CharactersWithoutAGlyphDrawABlackSquareIntoTheNextCell) {
    drawFontText(t.c, 100, 100, "a");
    for (int y = 100; y <= 106; ++y) {
        for (int x = 100; x <= 106; ++x) EXPECT_EQ(t.screen().pixel(x, y), 0);
    }
    EXPECT_EQ(t.screen().pixel(107, 100), 8);
    EXPECT_EQ(t.screen().pixel(100, 107), 8);
    drawFontText(t.c, 100, 100, ":A");  // the next glyph paints over the square's last column
    expectGlyph(1, 106, 100);
}

TEST_F(FontText, EmptyTextDrawsNothingAndBlanksAreDrawn) {
    const Page before = t.screen().page(0);
    drawFontText(t.c, 10, 10, "");
    EXPECT_EQ(t.screen().page(0), before);
    drawFontText(t.c, 10, 10, "  ");
    expectGlyph(37, 16, 10);
}

TEST_F(FontText, TheSubjectFillsSixtyCells) {
    t.c.state.subject = "HELLO" + std::string(55, ' ');
    drawSubject(t.c);
    expectGlyph(8, 42, 212);
    expectGlyph(5, 48, 212);
    expectGlyph(37, 42 + 6 * 59, 212);
    EXPECT_EQ(t.screen().pixel(402, 212), 8);
}

// A at x 630 ends at 635, but B would need 636 to 641 and is dropped whole. In the row of 200, 106
// glyphs fit, the last at x 630. At y 345 a glyph 7 rows high would end at 351, below the last
// row, 349.
TEST_F(FontText, TextIsCutWhereItReachesTheEdge) {
    drawFontText(t.c, 0, 630, "ABC");  // B would reach past x 639
    expectGlyph(1, 630, 0);
    EXPECT_EQ(t.screen().pixel(636, 0), 8) << "the glyph that does not fit is left out";
    drawFontText(t.c, 343, 636, "a");  // a black square is cut at the edge instead
    EXPECT_EQ(t.screen().pixel(639, 349), 0);
    drawFontText(t.c, 20, 0, std::string(200, 'W'));
    expectGlyph(23, 6 * 105, 20);
    drawFontText(t.c, 345, 10, "A");  // the glyph would reach below the last row
    EXPECT_EQ(t.screen().pixel(10, 345), 8);
}

}  // namespace
}  // namespace vren::test
