// The sample drive as the build leaves it: four backdrop bands that cover
// the screen once and are the backdrop picture cut into rows, a font whose
// glyphs fit their slots and cells, and faces that fit their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/picture/image_array.h"
#include "platform/picture/image_layout.h"
#include "platform/picture/png_file.h"
#include "vren-image/font_data.h"
#include "vren-image/image_data_file.h"
#include "vren-image/png_conversion.h"
#include "vren-image/tool_error.h"

namespace vren::image_tool {
namespace {

const std::filesystem::path kDrive = SAMPLE_DRIVE;

IndexedPicture imageIn(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = readFileBytes(file);
    const auto data = imageFileData(bytes);
    const auto picture = decodeImage(data);
    // Throwing ends the calling test, as there is no picture to return. The two size checks below
    // merely record a failure, so the caller still gets to compare the pixels.
    if (!picture) throw ToolError(file.string() + ": no image");
    EXPECT_EQ(data.size(), imageSizeBytes(picture->width, picture->height)) << file;
    EXPECT_LE(data.size(), kPictureArrayBytes) << file;
    return *picture;
}

TEST(SampleDrive, BandsAreTheBackdropCutIntoFourRows) {
    const IndexedPicture backdrop =
        indexedFromRgb(readPng(std::string(SOURCE_DIR) + "/assets/backdrop.png"), std::nullopt, ColourMatch::exact);
    ASSERT_EQ(backdrop.width, 640);
    ASSERT_EQ(backdrop.height, 350);
    // The heights add up to 350, the height of the screen, so the bands start at rows 0, 91, 181
    // and 271.
    const int heights[] = {91, 90, 90, 79};
    int top = 0;
    for (int band = 1; band <= 4; ++band) {
        SCOPED_TRACE("band " + std::to_string(band));
        const IndexedPicture image = imageIn(kDrive / "GFX" / ("COMPOSER.00" + std::to_string(band)));
        EXPECT_EQ(image.width, 640);
        // The height has to be right before going on: it sets how many pixels std::equal reads
        // from the backdrop, and where the next band is looked for.
        ASSERT_EQ(image.height, heights[band - 1]);
        // Pixels are stored row after row, 640 to a row. Band 3 starts at row 181, which is index
        // 115840.
        const auto rows = backdrop.indices.begin() + top * 640;
        EXPECT_TRUE(std::equal(image.indices.begin(), image.indices.end(), rows));
        top += image.height;
    }
    EXPECT_EQ(top, 350);
}

TEST(SampleDrive, BackdropIsBlackWhereTheProgramPrints) {
    const IndexedPicture backdrop =
        indexedFromRgb(readPng(std::string(SOURCE_DIR) + "/assets/backdrop.png"), std::nullopt, ColourMatch::exact);
    // Both corners belong to the area, hence the <= in the loops: the title runs from column 42 to
    // 401 and from row 212 to 219, which is 360 by 8 pixels.
    struct Area {
        const char* name;
        int x0, y0, x1, y1;
    };
    const Area areas[] = {
        {"message rows and ruler", 32, 42, 599, 209}, {"title", 42, 212, 401, 219},
        {"banner", 456, 212, 599, 219},               {"writer's name", 36, 334, 185, 341},
        {"addressee's name", 250, 334, 399, 341},     {"key legend and status line", 456, 252, 615, 321},
    };
    for (const Area& a : areas) {
        SCOPED_TRACE(a.name);
        // Index 0 is black. The pixels that differ are counted and checked once for each area, so
        // a stray picture part gives one failure with its size and not thousands of lines.
        int coloured = 0;
        for (int y = a.y0; y <= a.y1; ++y) {
            for (int x = a.x0; x <= a.x1; ++x) coloured += backdrop.indices[y * 640 + x] != 0;
        }
        EXPECT_EQ(coloured, 0);
    }
}

TEST(SampleDrive, FontGlyphsFitTheirSlotsAndCells) {
    const std::vector<std::uint8_t> bytes = readFileBytes(kDrive / "VREN" / "CHARS.SET");
    const auto data = imageFileData(bytes);
    ASSERT_EQ(data.size(), kFontDataBytes);
    const FontGlyphs glyphs = readFontData(data);  // throws if a slot's image does not fit its 100 bytes
    for (int slot = 1; slot <= kGlyphSlotCount; ++slot) {
        if (slot == kUnusedGlyphSlot) continue;
        SCOPED_TRACE("slot " + std::to_string(slot));
        // Slots count from 1 and the array from 0. The unused slot is passed over above, as it
        // need not hold a glyph of this size.
        const IndexedPicture& glyph = glyphs[slot - 1];
        EXPECT_EQ(glyph.width, 6) << "one 6-pixel cell per character";
        EXPECT_GE(glyph.height, 7);
        EXPECT_LE(glyph.height, 8);
        EXPECT_TRUE(glyphFitsSlot(glyph.width, glyph.height));
        const bool blank = std::all_of(glyph.indices.begin(), glyph.indices.end(), [](auto i) { return i == 0; });
        // Works in both directions: a blank in another slot fails, and so does a blank slot with a
        // pixel set.
        EXPECT_EQ(blank, slot == *glyphSlotOf(' ')) << "only the blank is all black";
    }
}

TEST(SampleDrive, FacesFitTheirPlaces) {
    for (const char* code : {"NPY", "NPH", "MARGOT", "DESMOND", "VIKTOR"}) {
        SCOPED_TRACE(code);
        const IndexedPicture face = imageIn(kDrive / "VREN" / "FACES" / (std::string(code) + ".FCE"));
        // The sample faces are held to 96 x 100, well inside the 540 x 120 and 330 x 120 that
        // vren-image names as the limits for the two faces. A size of zero would pass those
        // limits, so it is checked separately.
        EXPECT_GT(face.width, 0);
        EXPECT_LE(face.width, 96);
        EXPECT_GT(face.height, 0);
        EXPECT_LE(face.height, 100);
    }
}

}  // namespace
}  // namespace vren::image_tool
