// What `vren-image info` reports about image files, fonts and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/image_file.h"
#include "platform/picture/image_layout.h"
#include "vren-image/font_data.h"
#include "vren-image/image_info.h"
#include "vren-image/tool_error.h"

namespace vren::image_tool {
namespace {

// Builds image and font files in memory, damages some of them, and searches the report of
// describeImageFile for the expected lines. The helpers go through the real encoders, so a test
// starts from a well-formed file and then patches its header, appends bytes or cuts some off. The
// patches rely on a 7-byte header with the low byte first: marker at 0, segment at 1, offset at 3,
// length at 5, then the data.
std::vector<std::uint8_t> imageFile(int width, int height) {
    const IndexedPicture picture{width, height, std::vector<std::uint8_t>(width * height, 5)};
    return imageFileBytes(encodeImage(picture));
}

// Slot n sits at index n - 1. Slot 37 is 6 x 7 and needs 42 pixels where the others need 48; the
// pixel count must match the size. The unused slot keeps its default, which the report shows as 0
// x 0.
std::vector<std::uint8_t> fontFile() {
    FontGlyphs glyphs;
    for (int slot = 1; slot <= kGlyphSlotCount; ++slot) {
        if (slot != kUnusedGlyphSlot) glyphs[slot - 1] = IndexedPicture{6, slot == 37 ? 7 : 8, std::vector<std::uint8_t>(slot == 37 ? 42 : 48, 15)};
    }
    return imageFileBytes(buildFontData(glyphs));
}

void expectContains(const std::string& text, const std::string& part) {
    EXPECT_NE(text.find(part), std::string::npos) << "missing \"" << part << "\" in:\n" << text;
}

TEST(ImageInfo, OneImage) {
    // A row of 13 pixels takes 2 bytes for each of 4 colour bits, so 3 rows take 24. With 4 bytes
    // for the size that makes 28 data bytes, and 35 with the header.
    const std::string info = describeImageFile(imageFile(13, 3));
    expectContains(info, "file size   35 bytes\n");
    expectContains(info, "marker      0xFD\n");
    expectContains(info, "segment     0x0000\n");
    expectContains(info, "length      28 data bytes\n");
    expectContains(info, "holds       one image, 13 x 3 (28 bytes)\n");
    expectContains(info, "after data  nothing\n");
}

TEST(ImageInfo, HeaderFieldsAsWritten) {
    std::vector<std::uint8_t> file = imageFile(8, 1);
    file[1] = 0x00;
    file[2] = 0xA0;  // segment 0xA000
    file[3] = 0x34;
    file[4] = 0x12;  // offset 0x1234
    const std::string info = describeImageFile(file);
    expectContains(info, "segment     0xA000\n");
    expectContains(info, "offset      0x1234\n");
}

TEST(ImageInfo, BytesAfterTheData) {
    std::vector<std::uint8_t> file = imageFile(13, 3);
    // The length field still says 28, so these five count as lying after the data.
    file.insert(file.end(), 5, 0xEE);
    expectContains(describeImageFile(file), "after data  5 bytes, never used\n");
}

TEST(ImageInfo, DataBeyondTheImage) {
    std::vector<std::uint8_t> file = imageFile(8, 1);  // 8 data bytes
    // The length goes from 8 to 10. The two bytes must be appended as well, or the file would end
    // before its data.
    file[5] = 10;  // the length now takes in two more bytes
    file.insert(file.end(), {1, 2});
    const std::string info = describeImageFile(file);
    expectContains(info, "one image, 8 x 1 (8 bytes)");
    expectContains(info, "2 bytes of data after the image");
}

TEST(ImageInfo, FileEndingBeforeItsData) {
    std::vector<std::uint8_t> file = imageFile(13, 3);
    // Leaves 27 of the 28 data bytes promised; the report then says nothing of what the file
    // holds.
    file.resize(file.size() - 1);
    const std::string info = describeImageFile(file);
    expectContains(info, "ends 1 byte before its data does");
    EXPECT_EQ(info.find("holds"), std::string::npos) << info;
}

TEST(ImageInfo, FontWithItsSlots) {
    const std::string info = describeImageFile(fontFile());
    // 6800 is 68 times 100, while a 6 x 8 glyph uses 4 + 8 x 4 = 36 bytes: the length is not the
    // sum of the glyph sizes.
    expectContains(info, "length      6800 data bytes\n");
    expectContains(info, "holds       a font of 68 glyph slots");
    expectContains(info, "slot  1  \"A\"       6 x 8    36 bytes\n");
    expectContains(info, "slot 37  space     6 x 7    32 bytes\n");
    expectContains(info, "slot 39  slot 39   0 x 0     4 bytes\n");
    expectContains(info, "slot 68  \"~\"       6 x 8    36 bytes\n");
    EXPECT_EQ(info.find("note"), std::string::npos) << info;
}

TEST(ImageInfo, NotAnImageFile) {
    // The first has the wrong marker; the second has the right one but ends after 3 bytes, inside
    // the header.
    EXPECT_THROW(describeImageFile(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 26, 10}), ToolError);
    EXPECT_THROW(describeImageFile(std::vector<std::uint8_t>{0xFD, 0, 0}), ToolError);
}

}  // namespace
}  // namespace vren::image_tool
