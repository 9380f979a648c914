// Screenshots as PNG: the smallest palette image that holds the 16 colours,
// whose palette index is the colour index, read back pixel for pixel.
#include <gtest/gtest.h>
#include <spng.h>

#include <cstdio>
#include <memory>

#include "platform/picture/png_file.h"
#include "test_platform.h"

namespace vren::test {
namespace {

struct Picture {
    int width;
    int height;
    std::vector<std::uint8_t> indices;
};

// Every colour in every column parity, so a swapped nibble or a row that
// does not start on its own byte shows.
Picture stripes(int width, int height) {
    Picture p{width, height, {}};
    for (int y = 0; y < height; ++y) {
        // Neighbours in a row differ by 7 modulo 16, so exchanging the two halves of a byte
        // changes the picture. Row 0 starts 0, 7, 14, 5, and row 1 starts 3, 10, 1, 8.
        for (int x = 0; x < width; ++x) p.indices.push_back(static_cast<std::uint8_t>((x * 7 + y * 3) % 16));
    }
    return p;
}

// What the file itself holds, read with the PNG library directly so that the writer is not judged
// by the program's own reader.
struct RawPng {
    spng_ihdr header{};
    spng_plte palette{};
    std::vector<std::uint8_t> rows;  // as stored: packed, unfiltered
};

RawPng decodeRaw(const std::filesystem::path& file) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
    // Declared after the file so that it is destroyed first: the context reads through that file
    // handle and must not outlive it.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    RawPng raw;
    // The checks here are EXPECT because gtest's ASSERT can be used only in a function returning
    // void. After a failed step the later ones still run, and the header and palette keep their
    // zeros.
    EXPECT_EQ(spng_set_png_file(ctx.get(), in.get()), 0);
    EXPECT_EQ(spng_get_ihdr(ctx.get(), &raw.header), 0);
    EXPECT_EQ(spng_get_plte(ctx.get(), &raw.palette), 0);
    std::size_t size = 0;
    // SPNG_FMT_PNG asks for the pixels in the file's own format. A format such as RGB would hide
    // whether they were stored as four-bit indices.
    EXPECT_EQ(spng_decoded_image_size(ctx.get(), SPNG_FMT_PNG, &size), 0);
    raw.rows.resize(size);
    EXPECT_EQ(spng_decode_image(ctx.get(), raw.rows.data(), size, SPNG_FMT_PNG, 0), 0);
    return raw;
}

std::vector<std::uint8_t> unpackFourBit(const RawPng& raw) {
    // Rounded up, because each row starts on a new byte: 13 pixels take 7 bytes, and the low half
    // of the last one is unused.
    const std::size_t rowBytes = (raw.header.width + 1) / 2;
    std::vector<std::uint8_t> indices;
    for (std::uint32_t y = 0; y < raw.header.height; ++y) {
        for (std::uint32_t x = 0; x < raw.header.width; ++x) {
            const std::uint8_t byte = raw.rows[y * rowBytes + x / 2];
            // The left pixel of a pair is in the high half of the byte: 0x07 unpacks to 0 and then
            // 7.
            indices.push_back(x % 2 == 0 ? byte >> 4 : byte & 15);
        }
    }
    return indices;
}

TEST(PngFile, FourBitPaletteWhoseIndexIsTheColour) {
    TempDrive dir;
    // An odd width leaves half a byte over in each row, 640 x 350 is the full screen, and 1 x 1 is
    // the smallest picture.
    for (const Picture& picture : {stripes(13, 5), stripes(640, 350), stripes(1, 1)}) {
        SCOPED_TRACE(std::to_string(picture.width) + " x " + std::to_string(picture.height));
        // The name is the same on each pass, so the second and third writes must also replace an
        // existing file.
        const auto file = dir.path("shot.png");
        writeIndexedPng(file, picture.width, picture.height, picture.indices);

        const RawPng raw = decodeRaw(file);
        EXPECT_EQ(raw.header.bit_depth, 4);
        EXPECT_EQ(raw.header.color_type, SPNG_COLOR_TYPE_INDEXED);
        ASSERT_EQ(raw.palette.n_entries, 16u);
        for (int i = 0; i < 16; ++i) {
            const spng_plte_entry& e = raw.palette.entries[i];
            // Red goes in the highest byte and blue in the lowest to match the palette's layout:
            // 1, 2, 3 becomes 0x010203.
            EXPECT_EQ((std::uint32_t{e.red} << 16) | (std::uint32_t{e.green} << 8) | e.blue, kPalette[i]) << i;
        }
        EXPECT_EQ(unpackFourBit(raw), picture.indices);

        // The same file goes through the program's own reader, which gives colours instead of
        // indices.
        const RgbImage rgb = readPng(file);
        // The loop below indexes both lists by one counter, so unequal sizes must end the test
        // here.
        ASSERT_EQ(rgb.pixels.size(), picture.indices.size());
        for (std::size_t i = 0; i < picture.indices.size(); ++i) {
            ASSERT_EQ(rgb.pixels[i], kPalette[picture.indices[i]]) << "pixel " << i;
        }
    }
}

TEST(PngFile, RefusesWhatItCannotWriteAndLeavesNoFile) {
    TempDrive dir;
    struct Case {
        const char* name;
        Picture picture;
        std::filesystem::path file;
    };
    Picture colour16 = stripes(4, 2);
    // 16 is the first value that does not fit in four bits. Only this one of the eight pixels is
    // wrong, in row 1, column 1, so a check of just the first row would miss it.
    colour16.indices[5] = 16;
    const Case cases[] = {
        {"a pixel beyond the 16 colours", colour16, dir.path("a.png")},
        {"fewer pixels than the size", {4, 2, std::vector<std::uint8_t>(7)}, dir.path("b.png")},
        {"no rows", {4, 0, {}}, dir.path("c.png")},
        {"a directory that is not there", stripes(4, 2), dir.path("missing/d.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(writeIndexedPng(c.file, c.picture.width, c.picture.height, c.picture.indices), PngError);
        // A refused write must not leave an empty or partial file behind either.
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
}

// A file that cannot be read says why: the host's reason, or what is wrong
// with the bytes, in plain words.
TEST(PngFile, AFileThatCannotBeReadSaysWhy) {
    TempDrive dir;
    const Picture picture = stripes(40, 20);
    writeIndexedPng(dir.path("whole.png"), picture.width, picture.height, picture.indices);
    const std::string whole = dir.read("whole.png");
    // Half the file keeps the signature intact, so the error has to come from the missing rest.
    dir.write("cut.png", whole.substr(0, whole.size() / 2));
    dir.write("text.png", "This is not a picture at all.\n");
    // These three bytes agree with the PNG signature as far as they go, so the file counts as cut
    // short. GIF below is just as long but differs at once, so it counts as no PNG at all.
    dir.write("tiny.png", "\x89PN");
    dir.write("empty.png", "");
    dir.write("short.png", "GIF");
    std::filesystem::create_directory(dir.path("folder.png"));
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"missing.png", ": cannot open: No such file or directory"},
        {"folder.png", ": cannot read: Is a directory"},
        {"text.png", ": not a PNG file (no PNG signature at its start)"},
        {"empty.png", ": not a PNG file (no PNG signature at its start)"},
        {"short.png", ": not a PNG file (no PNG signature at its start)"},
        {"tiny.png", ": the file ends before its picture does"},
        {"cut.png", ": the file ends before its picture does"},
    };
    for (const auto& c : cases) {
        // The text is compared as well as the type, so the exception is caught here. An exception
        // of another type is not caught and fails the test.
        try {
            readPng(dir.path(c.file));
            ADD_FAILURE() << c.file << " was read";
        } catch (const PngError& e) {
            // The whole message has to match: the full path, then the reason, with nothing before
            // or after.
            EXPECT_EQ(std::string(e.what()), dir.path(c.file).string() + c.reason) << c.file;
        }
    }
}

}  // namespace
}  // namespace vren::test
