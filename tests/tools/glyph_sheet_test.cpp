// The glyph table, glyph sheets and font data: sheet -> font -> sheet keeps
// every byte, and each kind of malformed sheet is refused at its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vren-image/font_data.h"
#include "vren-image/glyph_sheet.h"

namespace vren::image_tool {
namespace {

// Checks the glyph table in both directions, then moves fonts between three forms: sheet text,
// FontGlyphs and font bytes. Slots are numbered from 1 while FontGlyphs is indexed from 0, and
// slot n takes the 100 bytes from 100 x (n - 1). `variedFont` feeds the tests that look at bytes
// and round trips; `plainSheet` and `joined` build text whose line numbers can be worked out, for
// the tests of refused sheets. Slot 39 has no character and stays empty throughout.
TEST(GlyphTable, CharactersHaveTheirSlots) {
    struct Case {
        unsigned char character;
        int slot;
    };
    // The ends of the letter and digit runs, and characters on both sides of the gap: '!' is 38
    // and '#' is 40.
    const Case cases[] = {
        {'A', 1},  {'Z', 26}, {'0', 27}, {'9', 36}, {' ', 37}, {'!', 38}, {'#', 40}, {'\'', 44},
        {'/', 52}, {';', 53}, {'@', 58}, {'[', 59}, {'\\', 60}, {'`', 64}, {'{', 65}, {'|', 66}, {'~', 68},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glyphSlotOf(c.character), c.slot) << "character " << int(c.character);
        EXPECT_EQ(slotCharacter(c.slot), c.character) << "slot " << c.slot;
    }
}

TEST(GlyphTable, SomeCharactersHaveNoSlot) {
    // Held as int so that a failure prints the code as a number; the cast brings 128 and above to
    // the function as unsigned bytes.
    for (int c : std::initializer_list<int>{'a', 'z', '"', ':', '\n', 0, 127, 128, 219, 255}) {
        EXPECT_FALSE(glyphSlotOf(static_cast<unsigned char>(c))) << "character " << c;
    }
    EXPECT_FALSE(slotCharacter(kUnusedGlyphSlot));
}

TEST(GlyphTable, EverySlotButTheUnusedOneHasExactlyOneCharacter) {
    // One entry more than there are slots, so a slot number is its own index and entry 0 stays
    // unused. A slot number past the end makes at() throw.
    std::vector<int> owners(kGlyphSlotCount + 1, 0);
    for (int c = 0; c < 256; ++c) {
        if (const auto slot = glyphSlotOf(static_cast<unsigned char>(c))) ++owners.at(*slot);
    }
    for (int slot = 1; slot <= kGlyphSlotCount; ++slot) {
        // A count of 2 would mean two characters share a slot, a count of 0 that a slot cannot be
        // reached from any character.
        EXPECT_EQ(owners[slot], slot == kUnusedGlyphSlot ? 0 : 1) << "slot " << slot;
    }
}

// A font whose glyphs differ in size and use several colours, so a slot
// written at the wrong place or with the wrong size shows.
FontGlyphs variedFont() {
    FontGlyphs glyphs;
    for (int slot = 1; slot <= kGlyphSlotCount; ++slot) {
        // The skipped slot keeps its default picture, which the font data holds as an image of
        // width 0.
        if (slot == kUnusedGlyphSlot) continue;
        IndexedPicture& glyph = glyphs[slot - 1];
        // Widths run from 1 to 9 and heights from 1 to 8. Even 9 x 8 would fit a slot: two bytes
        // per plane row make 8 bytes a row, and 4 + 8 x 8 = 68 of 100.
        glyph.width = 1 + slot % 9;
        glyph.height = 1 + slot % 8;
        for (int i = 0; i < glyph.width * glyph.height; ++i) {
            // In slot 1 the pixels begin 15, 2, 3, 15, 5, 6: every third has colour 15, the others
            // shift with the slot.
            glyph.indices.push_back(static_cast<std::uint8_t>(i % 3 == 0 ? 15 : (slot + i) % 16));
        }
    }
    return glyphs;
}

TEST(GlyphSheet, SheetToFontToSheetKeepsEveryByte) {
    const std::vector<std::uint8_t> font = buildFontData(variedFont());
    ASSERT_EQ(font.size(), kFontDataBytes);
    const std::string sheet = writeGlyphSheet(readFontData(font));
    // The first comparison shows that the text loses nothing of the font, the second that writing
    // a parsed sheet gives the same text again.
    EXPECT_EQ(buildFontData(parseGlyphSheet(sheet)), font);
    EXPECT_EQ(writeGlyphSheet(parseGlyphSheet(sheet)), sheet);
}

TEST(GlyphSheet, SlotsLieAtTheirHundredByteOffsets) {
    const std::vector<std::uint8_t> font = buildFontData(variedFont());
    for (int slot : {1, 37, 40, 68}) {
        // Slot 40 starts at byte 3900 and holds width 1 + 40 % 9 = 5 and height 1 + 40 % 8 = 1.
        // Width and height are two-byte words, low byte first, hence the height at + 2.
        const std::size_t at = 100 * static_cast<std::size_t>(slot - 1);
        EXPECT_EQ(font[at], 1 + slot % 9) << "width of slot " << slot;
        EXPECT_EQ(font[at + 2], 1 + slot % 8) << "height of slot " << slot;
    }
    EXPECT_EQ(font[100 * 38], 0) << "slot 39 is left empty";
}

TEST(GlyphSheet, RowsBecomeColourIndices) {
    std::string sheet = writeGlyphSheet(variedFont());
    // The newline in front ties the match to the start of a line. The search for the blank line
    // begins one character later, so that this newline cannot count as part of it.
    const std::string header = "\nglyph A\n";
    const std::size_t at = sheet.find(header);
    const std::size_t end = sheet.find("\n\n", at + 1);
    // '#' takes the ink in force, here 12, while '.' is 0 and a hex digit is its own colour in
    // either case: 3, F = 15, a = 10. The last line sets ink 15 again for the glyphs that follow.
    sheet.replace(at, end - at, "\nink 12\nglyph A\n.#3F\n#.a.\nink 15");
    const IndexedPicture a = parseGlyphSheet(sheet)[0];
    EXPECT_EQ(a.width, 4);
    EXPECT_EQ(a.height, 2);
    EXPECT_EQ(a.indices, (std::vector<std::uint8_t>{0, 12, 3, 15, 12, 0, 10, 0}));
}

TEST(GlyphSheet, CommentsBlankLinesAndWindowsLineEndsAreAllowed) {
    std::string sheet = "; my font\r\n\r\n" + writeGlyphSheet(variedFont());
    // Starts beyond the two line ends that already have their \r. After the insertion the \n
    // stands at at + 1, so the search must go on from at + 2 or it would find the same one
    // forever.
    for (std::size_t at = sheet.find('\n', 20); at != std::string::npos; at = sheet.find('\n', at + 2)) {
        sheet.insert(at, "\r");
    }
    EXPECT_EQ(buildFontData(parseGlyphSheet(sheet)), buildFontData(variedFont()));
}

// A sheet of one-row glyphs, one per slot but 39, two lines each: the
// header of the n-th glyph in slot order stands at line 2n - 1.
std::vector<std::string> plainSheet(const std::string& without = "") {
    std::vector<std::string> lines;
    for (int slot = 1; slot <= kGlyphSlotCount; ++slot) {
        const auto c = slotCharacter(slot);
        if (!c) continue;
        // A blank is written as the word "space" in a header.
        const std::string header = *c == ' ' ? "glyph space" : std::string("glyph ") + static_cast<char>(*c);
        // Leaving a glyph out moves those after it up by two lines.
        if (header == without) continue;
        lines.push_back(header);
        lines.push_back("#.#.#.");
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Shows that the base of the next test is accepted, so a refusal there comes from the change made
// to it.
TEST(GlyphSheet, PlainSheetIsAccepted) { EXPECT_NO_THROW(parseGlyphSheet(joined(plainSheet()))); }

TEST(GlyphSheet, MalformedSheetsAreRefusedAtTheirLine) {
    struct Case {
        const char* name;
        std::string without;              // glyph left out of the plain sheet
        std::vector<std::string> append;  // lines put after it
        int line;                         // 0: the whole sheet; -n: n-th appended line
        const char* message;
    };
    const Case cases[] = {
        {"glyph too large for its slot", "glyph W", {"glyph W", "#########", "#########", "#########",
                                                     "#########", "#########", "#########", "#########",
                                                     "#########", "#########", "#########", "#########",
                                                     "#########", "#########"}, -1, "takes 108 bytes"},
        {"character without a slot", "", {"glyph a", "#"}, -1, "\"a\" has no glyph slot"},
        {"colon has no slot", "", {"glyph :", "#"}, -1, "\":\" has no glyph slot"},
        {"duplicate glyph", "", {"glyph B", "#"}, -1, "first is at line 3"},
        {"duplicate by slot number", "", {"slot 1", "#"}, -1, "a second glyph for \"A\""},
        {"missing glyph", "glyph Q", {}, 0, "no glyph for \"Q\" (slot 17)"},
        {"missing blank", "glyph space", {}, 0, "no glyph for space (slot 37)"},
        {"rows of different widths", "glyph K", {"glyph K", "##.", "#.", "##."}, -3, "2 pixels wide"},
        {"unknown pixel character", "glyph K", {"glyph K", "#x#"}, -2, "neither a glyph row"},
        {"header without a character", "", {"glyph"}, -1, "names one character"},
        {"two characters in a header", "", {"glyph AB"}, -1, "names one character"},
        {"slot number out of range", "", {"slot 69"}, -1, "slot number 1-68"},
        {"ink out of range", "", {"ink 16"}, -1, "colour number 0-15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = plainSheet(c.without);
        const int firstAppended = static_cast<int>(lines.size()) + 1;
        lines.insert(lines.end(), c.append.begin(), c.append.end());
        // Without K the plain sheet has 66 glyphs on 132 lines, so the first appended line is 133.
        // For -3 this gives 133 + 3 - 1 = 135, the row "#.".
        const int expectedLine = c.line < 0 ? firstAppended - c.line - 1 : c.line;
        try {
            parseGlyphSheet(joined(lines));
            // Does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const SheetError& e) {
            EXPECT_EQ(e.line, expectedLine) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(GlyphSheet, RowBeforeTheFirstHeaderIsRefused) {
    try {
        parseGlyphSheet("; comment\n##\n" + joined(plainSheet()));
        FAIL() << "accepted";
    } catch (const SheetError& e) {
        EXPECT_EQ(e.line, 2);
    }
}

TEST(FontData, SlotImagesThatDoNotFitAreRefused) {
    std::vector<std::uint8_t> font = buildFontData(variedFont());
    font[100 * 4] = 9;  // slot 5 becomes 9 x 13, which needs 4 + 8 x 13 = 108 bytes
    font[100 * 4 + 2] = 13;
    EXPECT_THROW(readFontData(font), ToolError);
    // One byte short of the 68 x 100 bytes of a font.
    EXPECT_THROW(readFontData(std::vector<std::uint8_t>(6799, 0)), ToolError);
}

TEST(FontData, BytesBesideASlotsImageAreFound) {
    std::vector<std::uint8_t> font = buildFontData(variedFont());
    EXPECT_TRUE(slotsWithStrayBytes(font).empty());
    // Slot 3 is 4 x 4 and its image takes 4 + 4 x 4 = 20 bytes, so bytes 20 to 99 of the slot lie
    // beside it.
    font[100 * 2 + 99] = 1;  // the last byte of slot 3
    EXPECT_EQ(slotsWithStrayBytes(font), std::vector<int>{3});
}

TEST(FontData, GlyphTooLargeForItsSlotIsNotBuilt) {
    FontGlyphs glyphs = variedFont();
    // A row of 17 pixels needs three bytes in each of four planes, 12 in total. The limit is on
    // bytes, not on width: the same width fits at 4 rows and fails at 9.
    glyphs[0] = IndexedPicture{17, 4, std::vector<std::uint8_t>(68, 1)};  // 4 + 12 x 4 = 52: fits
    EXPECT_NO_THROW(buildFontData(glyphs));
    glyphs[0] = IndexedPicture{17, 9, std::vector<std::uint8_t>(153, 1)};  // 4 + 12 x 9 = 112
    EXPECT_THROW(buildFontData(glyphs), ToolError);
}

}  // namespace
}  // namespace vren::image_tool
