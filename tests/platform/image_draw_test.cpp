/*
 * Checks the byte layout of planar images and how they are drawn on a 640 by 350 screen. Pictures
 * are encoded to bytes, copied into a word array and drawn from a chosen element, and single
 * pixels are then read back inside and just outside the image. The background is usually filled
 * with another colour first, so both a missed pixel and a stray one show up.
 */
#include <gtest/gtest.h>

#include "core/image_arrays.h"
#include "image_fixtures.h"
#include "platform/picture/image_array.h"
#include "platform/picture/screen.h"
#include "test_platform.h"

namespace vren::test {
namespace {

// The copy has no bounds check, so words * 2 must be at least data.size(). The default gives 65534
// bytes.
ImageArray arrayHolding(const std::vector<std::uint8_t>& data, std::size_t words = 32767) {
    ImageArray a(words);
    std::copy(data.begin(), data.end(), a.bytes().begin());
    return a;
}

Screen graphicsScreen(int colour = 0) {
    Screen s;
    s.enterGraphicsMode();
    // The corners are inclusive, so this covers the whole screen. Colour 0 skips the fill and
    // leaves the screen as entering the mode set it.
    if (colour) s.fillBox(0, 0, 639, 349, colour);
    return s;
}

TEST(ImageLayout, EncodeDecodeKeepsEveryPlaneApart) {
    // The widths mix whole bytes with partly used last bytes; 97 leaves a single pixel in its last
    // byte.
    for (int width : {1, 6, 8, 13, 16, 97}) {
        const IndexedPicture p = patternPicture(width, 5);
        const auto data = encodeImage(p);
        EXPECT_EQ(data.size(), imageSizeBytes(width, 5)) << width;
        const auto back = decodeImage(data);
        ASSERT_TRUE(back) << width;
        EXPECT_EQ(back->indices, p.indices) << width;
    }
}

TEST(ImageLayout, SixPixelsWideTakesOneBytePerPlaneRow) {
    // Pixel colours 1, 2, 4, 8, 15, 0: each plane holds a different bit.
    const IndexedPicture p{6, 1, {1, 2, 4, 8, 15, 0}};
    const auto data = encodeImage(p);
    // Width and height come first, low byte before high, then one byte for each plane with the
    // leftmost pixel in the top bit. Plane 0 holds pixels 0 and 4, the colours with bit 1 set,
    // which gives 10001000 or 0x88.
    const std::vector<std::uint8_t> expected{6, 0, 1, 0, 0x88, 0x48, 0x28, 0x18};
    EXPECT_EQ(data, expected);
    EXPECT_EQ(imageSizeBytes(6, 7), 32u);
}

TEST(DrawImage, EveryPixelOfThePatternLandsInPlace) {
    Screen s = graphicsScreen(7);
    const IndexedPicture p = patternPicture(37, 11);
    // Neither the width of 37 nor the start at x 101 is a multiple of 8, so the bits have to be
    // shifted across byte borders. The image ends at x 137 and y 63, which makes 138 and 64 the
    // first positions outside.
    s.drawImage(101, 53, arrayHolding(encodeImage(p)), 1);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 37; ++x) ASSERT_EQ(s.pixel(101 + x, 53 + y), p.indices[y * 37 + x]) << x << "," << y;
    }
    EXPECT_EQ(s.pixel(100, 53), 7);
    EXPECT_EQ(s.pixel(138, 53), 7);
    EXPECT_EQ(s.pixel(101, 64), 7);
}

TEST(DrawImage, BitsBeyondTheWidthAreIgnored) {
    Screen s = graphicsScreen(5);
    // 6 wide: all eight bits set in every plane, colour 0 would be wrong.
    const std::vector<std::uint8_t> data{6, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // The last two bits of each byte are padding; drawn by mistake, they would colour x 206 and
    // 207.
    s.drawImage(200, 10, arrayHolding(data), 1);
    for (int x = 200; x < 206; ++x) EXPECT_EQ(s.pixel(x, 10), 15);
    EXPECT_EQ(s.pixel(206, 10), 5);
    EXPECT_EQ(s.pixel(207, 10), 5);
}

TEST(DrawImage, ColourZeroReplacesWhatWasBelow) {
    Screen s = graphicsScreen(12);
    s.drawImage(0, 0, arrayHolding(encodeImage(solidPicture(9, 2, 0))), 1);
    EXPECT_EQ(s.pixel(8, 1), 0);
    EXPECT_EQ(s.pixel(9, 1), 12);
}

TEST(DrawImage, ImagesAtAnElementOtherThanTheFirst) {
    Screen s = graphicsScreen();
    ImageArray a(kGlyphArrayWords);
    const auto glyph = encodeImage(fontGlyph(5));
    // Elements count from 1 and are two bytes wide. Each glyph takes 50 of them, so glyph 5 starts
    // at element 201, byte offset 200 * 2 = 400.
    std::copy(glyph.begin(), glyph.end(), a.bytes().begin() + 100 * 4);
    s.drawImage(10, 10, a, glyphElement(5));
    EXPECT_EQ(s.pixel(10 + 5 % 6, 10 + 5), fontGlyph(5).indices[5 * 6 + 5]);
    EXPECT_EQ(glyphElement(1), 1u);
    EXPECT_EQ(glyphElement(68), 3351u);
}

struct FitCase {
    const char* name;
    int width, height, x, y;
    bool fits;
};

TEST(DrawImage, ImagesAreNeverClipped) {
    const FitCase cases[] = {
        {"640 wide at x 0", 640, 1, 0, 0, true},   {"640 wide at x 1", 640, 1, 1, 0, false},
        {"350 high at y 0", 8, 350, 0, 0, true},   {"350 high at y 1", 8, 350, 0, 1, false},
        {"to the last pixel", 10, 10, 630, 340, true}, {"one past the corner", 10, 10, 631, 340, false},
    };
    // An image fits when x + width is at most 640 and y + height at most 350: 630 + 10 just fits,
    // 631 + 10 doesn't. The check must come before drawing, or a refused image would leave part of
    // itself behind.
    for (const FitCase& k : cases) {
        Screen s = graphicsScreen(2);
        const ImageArray a = arrayHolding(encodeImage(solidPicture(k.width, k.height, 9)));
        if (k.fits) {
            s.drawImage(k.x, k.y, a, 1);
            EXPECT_EQ(s.pixel(k.x + k.width - 1, k.y + k.height - 1), 9) << k.name;
        } else {
            EXPECT_EQ(expectFailure([&] { s.drawImage(k.x, k.y, a, 1); }).text, "Illegal function call") << k.name;
            EXPECT_EQ(s.pixel(639, 349), 2) << k.name << ": nothing is drawn";
        }
    }
}

TEST(DrawImage, EmptyImagesDrawNothing) {
    for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        Screen s = graphicsScreen(3);
        const std::vector<std::uint8_t> data{static_cast<std::uint8_t>(w), 0, static_cast<std::uint8_t>(h), 0};
        // In the last corner even a 5 by 0 image would fail the fit check, so emptiness has to be
        // decided first.
        s.drawImage(639, 349, arrayHolding(data), 1);
        EXPECT_EQ(s.pixel(639, 349), 3);
    }
}

TEST(DrawImage, AnImageRunningPastItsArrayIsRefused) {
    Screen s = graphicsScreen();
    // The header promises 36 bytes where the array has 20. The size has to be checked against the
    // array before pixels are read, or drawing would run past its end.
    ImageArray small(10);  // 20 bytes: a 16 x 4 image needs 4 + 32
    const auto data = encodeImage(solidPicture(16, 4, 1));
    std::copy(data.begin(), data.begin() + 20, small.bytes().begin());
    EXPECT_EQ(expectFailure([&] { s.drawImage(0, 0, small, 1); }).text, "Illegal function call");
}

}  // namespace
}  // namespace vren::test
