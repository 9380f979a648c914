// PNG colours to colour indices and on to image data files: the exact
// palette match, --nearest, --crop, and the bytes of an encoded file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/picture/image_layout.h"
#include "platform/picture/png_file.h"
#include "vren-image/commands.h"
#include "vren-image/image_data_file.h"
#include "vren-image/png_conversion.h"
#include "vren-image/tool_error.h"

namespace vren::image_tool {
namespace {

// Every colour index in turn, so each of the four planes gets its own bit
// pattern; 13 pixels wide, so the last byte of a plane row is partly unused.
IndexedPicture allColoursPicture() {
    IndexedPicture picture{13, 3, {}};
    for (int y = 0; y < picture.height; ++y) {
        // Since 7 and 16 share no factor, the 13 pixels of a row all differ. Row 0 lacks 2, 9 and
        // 11; row 1, shifted by 5, has them, so all sixteen colours occur.
        for (int x = 0; x < picture.width; ++x) picture.indices.push_back(static_cast<std::uint8_t>((x * 7 + y * 5) % 16));
    }
    return picture;
}

// The reverse of the exact match: each index becomes its palette colour, so converting the result
// must give the same indices.
RgbImage rgbOf(const IndexedPicture& picture) {
    RgbImage image{picture.width, picture.height, {}};
    for (std::uint8_t index : picture.indices) image.pixels.push_back(kPalette[index]);
    return image;
}

// Gives each test a directory of its own, made before it and removed afterwards, also when an
// assertion ends the test early.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps the tests of this fixture apart. Clearing the path first matters
        // because an aborted run may have left files there, and several tests check that an output
        // file does not exist.
        dir_ = std::filesystem::temp_directory_path() /
               ("vren-image-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST(PngConversion, EveryPaletteColourMapsToItsIndex) {
    const IndexedPicture picture = allColoursPicture();
    // Compares whole index lists, so a colour found under another number in the palette would
    // fail.
    EXPECT_EQ(indexedFromRgb(rgbOf(picture), std::nullopt, ColourMatch::exact).indices, picture.indices);
}

TEST(PngConversion, OffPaletteColourIsRefusedWithItsPositionAndColour) {
    RgbImage image = rgbOf(allColoursPicture());
    // Pixels lie row by row, so (x, y) is at y x 13 + x; this one is entry 17.
    image.pixels[1 * 13 + 4] = 0x123456;  // (4, 1)
    image.pixels[2 * 13 + 0] = 0x654321;  // later in row order: not the one reported
    try {
        indexedFromRgb(image, std::nullopt, ColourMatch::exact);
        FAIL() << "an off-palette colour was accepted";
    } catch (const ToolError& e) {
        EXPECT_NE(std::string(e.what()).find("pixel (4, 1)"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("#123456"), std::string::npos) << e.what();
    }
}

TEST(PngConversion, NearestPicksTheClosestColour) {
    struct Case {
        const char* name;
        std::uint32_t rgb;
        int index;
    };
    // Colours near a palette entry but not equal to it, except the last, which is itself an entry
    // and must be found unchanged.
    const Case cases[] = {
        {"almost black", 0x101010, 0},   {"dark blue", 0x0000C0, 1},      {"orange-brown", 0xB06010, 6},
        {"pale grey", 0xB0B0B0, 7},      {"mid grey", 0x606060, 8},       {"pink", 0xFF60FF, 13},
        {"off yellow", 0xF0F060, 14},    {"near white", 0xF0F0F0, 15},    {"exact light red", 0xFF5555, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nearestPaletteIndex(c.rgb), c.index);
        const RgbImage image{1, 1, {c.rgb}};
        // The same colour as a picture of one pixel, to show that the conversion picks what the
        // function alone picks.
        EXPECT_EQ(indexedFromRgb(image, std::nullopt, ColourMatch::nearest).indices.at(0), c.index);
    }
}

TEST(PngConversion, CropTakesTheRectangleInPictureCoordinates) {
    const IndexedPicture whole = allColoursPicture();
    // The rectangle is x, y, width, height: columns 3 to 11 of rows 1 and 2.
    const IndexedPicture cut = indexedFromRgb(rgbOf(whole), CropRect{3, 1, 9, 2}, ColourMatch::exact);
    ASSERT_EQ(cut.width, 9);
    ASSERT_EQ(cut.height, 2);
    for (int y = 0; y < 2; ++y) {
        // The cut's first pixel is entry (0 + 1) x 13 + 0 + 3 = 16 of the whole picture.
        for (int x = 0; x < 9; ++x) EXPECT_EQ(cut.indices[y * 9 + x], whole.indices[(y + 1) * 13 + x + 3]);
    }
}

TEST(PngConversion, OffPalettePixelOutsideTheCropDoesNotMatter) {
    RgbImage image = rgbOf(allColoursPicture());
    image.pixels[0] = 0x123456;
    // The crop starts at row 1 and the odd pixel is in row 0, so colours must be matched within
    // the crop, not over the whole picture.
    EXPECT_NO_THROW(indexedFromRgb(image, CropRect{0, 1, 13, 2}, ColourMatch::exact));
}

TEST(PngConversion, CropsThatLeaveThePictureAreRefused) {
    const RgbImage image = rgbOf(allColoursPicture());
    // The picture is 13 x 3. The crops reach column 14, row 1 + 3 = 4 and column 12 + 2 = 14; the
    // last has a valid corner and fails by its size alone.
    for (const CropRect crop : {CropRect{0, 0, 14, 3}, CropRect{0, 1, 13, 3}, CropRect{12, 2, 2, 1}}) {
        EXPECT_THROW(indexedFromRgb(image, crop, ColourMatch::exact), ToolError);
    }
}

TEST(PngConversion, CropTextNeedsFourWholeNumbersAndASize) {
    EXPECT_EQ(parseCrop("0,91,640,90")->y, 91);
    EXPECT_EQ(parseCrop("0,91,640,90")->height, 90);
    // Too few and too many numbers, a width and a height of zero, a negative number, a letter, and
    // a trailing blank, which is not skipped.
    for (const char* bad : {"", "0,0,1", "0,0,1,1,1", "0,0,0,5", "0,0,5,0", "-1,0,5,5", "a,0,5,5", "0,0,5,5 "}) {
        EXPECT_FALSE(parseCrop(bad)) << bad;
    }
}

using EncodeCommand = TempDir;

TEST_F(EncodeCommand, WritesHeaderAndPlanarRows) {
    // Colours 1, 2, 4, 8 at x 0-3 and 15 at x 9: each lands in its own plane,
    // and x 9 in the second byte of every plane row.
    const std::vector<std::uint8_t> indices{1, 2, 4, 8, 0, 0, 0, 0, 0, 15};
    writeIndexedPng(dir_ / "in.png", 10, 1, indices);
    encodeCommand({dir_ / "in.png", dir_ / "out.fce", std::nullopt, ColourMatch::exact});
    // Ten pixels need two bytes per plane row, so the length is 4 + 4 x 2 = 12, without the 7
    // header bytes. The leftmost pixel is the top bit: colour 1 at x 0 gives 0x80 in plane 0,
    // colour 8 at x 3 gives 0x10 in plane 3. Colour 15 sets 0x40, the second pixel of the second
    // byte, in all four.
    const std::vector<std::uint8_t> expected{
        0xFD, 0, 0, 0, 0, 12, 0,                 // marker, segment, offset, length 12
        10, 0, 1, 0,                             // 10 x 1
        0x80, 0x40, 0x40, 0x40, 0x20, 0x40, 0x10, 0x40,  // planes 0-3
    };
    EXPECT_EQ(readFileBytes(dir_ / "out.fce"), expected);
}

TEST_F(EncodeCommand, DecodeGivesBackThePicture) {
    const IndexedPicture picture = allColoursPicture();
    writeIndexedPng(dir_ / "in.png", picture.width, picture.height, picture.indices);
    encodeCommand({dir_ / "in.png", dir_ / "a.fce", std::nullopt, ColourMatch::exact});
    std::ostringstream notes;
    decodeCommand(dir_ / "a.fce", dir_ / "back.png", notes);
    // Reading back with the exact match also requires that decoding wrote true palette colours, as
    // any other colour would throw.
    EXPECT_EQ(indexedFromRgb(readPng(dir_ / "back.png"), std::nullopt, ColourMatch::exact).indices, picture.indices);
    // An image that fills its data exactly gives decoding nothing to remark on.
    EXPECT_EQ(notes.str(), "");
}

TEST_F(EncodeCommand, PictureTooLargeForAnImageFileIsRefused) {
    // 640 x 350 takes 112,004 bytes: more than a length word and an array hold.
    writeIndexedPng(dir_ / "big.png", 640, 350, std::vector<std::uint8_t>(640 * 350, 1));
    EXPECT_THROW(encodeCommand({dir_ / "big.png", dir_ / "big.fce", std::nullopt, ColourMatch::exact}), ToolError);
    // A refusal must not leave an empty or partial output file.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "big.fce"));
}

TEST_F(EncodeCommand, DecodeRefusesBrokenFiles) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // The third file promises 12 data bytes and has 5, hence 7 missing. The fourth has the 4 bytes
    // it promises, but 8 x 1 needs 4 + 4 = 8. The last is complete but has no pixels, which is
    // refused for a single image although an empty font slot looks the same.
    const Case cases[] = {
        {"short header", {0xFD, 0, 0, 0, 0, 4}, "7-byte header"},
        {"wrong marker", {0xFE, 0, 0, 0, 0, 4, 0, 1, 0, 1, 0}, "0xFE"},
        {"data shorter than length", {0xFD, 0, 0, 0, 0, 12, 0, 8, 0, 1, 0, 0xFF}, "ends 7 bytes before its data does"},
        {"image larger than data", {0xFD, 0, 0, 0, 0, 4, 0, 8, 0, 1, 0}, "too short"},
        {"empty image", {0xFD, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0}, "0 x 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(dir_ / "bad.fce", c.bytes);
        std::ostringstream notes;
        try {
            decodeCommand(dir_ / "bad.fce", dir_ / "bad.png", notes);
            ADD_FAILURE() << "accepted";
        } catch (const ToolError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The message must name the input file besides giving the cause.
            EXPECT_NE(std::string(e.what()).find("bad.fce"), std::string::npos) << e.what();
        }
        // The output name is the same for each case, so a picture written by one would be noticed
        // at once.
        EXPECT_FALSE(std::filesystem::exists(dir_ / "bad.png"));
    }
}

}  // namespace
}  // namespace vren::image_tool
