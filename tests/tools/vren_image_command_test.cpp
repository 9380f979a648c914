// Runs the vren-image binary: exit statuses, one-line errors on standard
// error, help texts, and whole conversions through files.
#include <gtest/gtest.h>
#include <spng.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/picture/png_file.h"
#include "vren-image/image_data_file.h"
#include "run_binary.h"
#include "test_helpers.h"

namespace vren::image_tool {
namespace {

using test::readWholeFile;

namespace fs = std::filesystem;

// The status stays -1 when the shell did not end by a normal exit, a value no exit status can
// have.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// An RGB PNG (not a palette one), as a paint program would save it.
void writeRgbPng(const fs::path& file, int width, int height, const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> rgb;
    // A pixel is 0xRRGGBB and is stored as three bytes, red first: 0xAA5500 becomes AA, 55, 00.
    for (std::uint32_t p : pixels) rgb.insert(rgb.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    spng_set_png_file(ctx, out);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_ihdr(ctx, &ihdr);
    // SPNG_FMT_PNG says that the buffer has the layout the header declares, here 3 bytes a pixel
    // without padding, so the header must be set first. The finalize flag writes the closing
    // chunk, without which the file would be incomplete.
    const int status = spng_encode_image(ctx, rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    spng_ctx_free(ctx);
    std::fclose(out);
    // Checked after the context and the file are released, so a failure leaks neither. ASSERT
    // leaves just this helper; the calling test goes on with its next line.
    ASSERT_EQ(status, 0) << spng_strerror(status);
}

class VrenImageCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name keep tests that run at the same time, in one or
        // more processes, out of each other's folders. A folder left by an earlier run with the
        // same number is cleared before use.
        dir_ = fs::temp_directory_path() /
               ("vren-image-run-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // `limits` are shell commands run before the tool (ulimit ... &&).
    ToolRun run(const std::string& arguments, const std::string& limits = "") {
        // The tool starts inside the test's folder, so arguments and error messages can use bare
        // file names. `limits` goes into the same shell, since a ulimit holds for that shell and
        // what it starts. Both output files are overwritten by the next run, so they are read at
        // once.
        const std::string command = "cd '" + dir_.string() + "' && " + limits + "'" VREN_IMAGE_BIN "' " + arguments +
                                    " >stdout.txt 2>stderr.txt";
        const int raw = std::system(command.c_str());
        return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readWholeFile(dir_ / "stdout.txt"),
                       readWholeFile(dir_ / "stderr.txt")};
    }

    fs::path dir_;
};

// CRC-32 of PNG chunks (ISO 3309), bit by bit: tests patch a header.
std::uint32_t pngCrc(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= static_cast<std::uint8_t>(ch);
        // The mask 0 - (crc & 1) is all ones when the lowest bit is set and zero when it is not,
        // so the polynomial is mixed in exactly when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small black PNG whose header then claims `width` columns: the pixel data
// no longer matches, as in a hostile or damaged file.
void writePngClaimingWidth(const fs::path& file, std::uint32_t width, int height) {
    writeRgbPng(file, 1, height, std::vector<std::uint32_t>(static_cast<std::size_t>(height), 0));
    std::string bytes = readWholeFile(file);
    // The width follows the 8-byte signature, the 4-byte chunk length and the 4-byte chunk type,
    // so it starts at byte 16, highest byte first: 16777232 is written as 01 00 00 10.
    for (int i = 0; i < 4; ++i) bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    // The checksum covers the chunk's type and its 13 data bytes, 17 bytes from offset 12, and
    // stands right behind them at 29. Without a new one the file could be refused for its checksum
    // before its size was looked at.
    const std::uint32_t crc = pngCrc(std::string_view(bytes).substr(12, 17));
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

bool isOneLine(const std::string& text) {
    // The first newline must also be the last character. Empty text fails, so a tool that refuses
    // without a word does not pass.
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

TEST_F(VrenImageCommand, RefusalsGiveOneLineAndTheirStatus) {
    // The pixel that is off the palette is the fifth of a picture 3 wide, hence column 1, row 1 in
    // the expected message.
    writeRgbPng(dir_ / "odd.png", 3, 2, {0, 0, 0, 0, 0x000001, 0});
    std::ofstream(dir_ / "some.fce", std::ios::binary) << "\xFD\0\0\0\0\0\0";
    struct Case {
        const char* name;
        const char* arguments;
        int status;
        const char* message;
    };
    // Status 2 stands for a command line the tool cannot take, status 1 for files it cannot use.
    // The crop 2,0,2,2 needs columns 2 and 3, and the picture ends at column 2.
    const Case cases[] = {
        {"no command", "", 2, "no command"},
        {"unknown command", "frobnicate x", 2, "unknown command frobnicate"},
        {"too few files", "encode odd.png", 2, "expected 2 file names, got 1"},
        {"too many files", "info a b", 2, "expected 1 file name, got 2"},
        {"bad crop", "encode --crop 1,2,3 odd.png out.fce", 2, "--crop takes X,Y,W,H"},
        {"crop without its value", "encode odd.png out.fce --crop", 2, "--crop needs"},
        {"option of another command", "decode --nearest a.fce b.png", 2, "unknown option --nearest"},
        {"missing input", "decode missing.fce out.png", 1, "missing.fce: cannot open for reading: No such file"},
        {"missing PNG", "encode missing.png out.fce", 1, "missing.png: cannot open: No such file or directory"},
        {"a folder for a PNG", "encode . out.fce", 1, ".: cannot read: Is a directory"},
        {"an image file for a PNG", "encode some.fce out.fce", 1, "some.fce: not a PNG file"},
        {"off-palette colour", "encode odd.png out.fce", 1, "odd.png: pixel (1, 1) has colour #000001"},
        {"crop outside the picture", "encode --crop 2,0,2,2 odd.png out.fce", 1, "reaches outside the 3 x 2"},
        {"PNG given to info", "info odd.png", 1, "not an image data file"},
        {"image file given to sheet", "sheet odd.png out.txt", 1, "not an image data file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(isOneLine(result.err)) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // All cases share one folder, so an output made by one of them would also fail those after
        // it; the first failure is the one to look at.
        EXPECT_FALSE(fs::exists(dir_ / "out.fce"));
    }
}

// The size in the header is refused before room for the pixels is taken;
// under a 512 MB address-space limit (left out under the sanitizers) an
// allocation of the claimed size could not even be tried.
TEST_F(VrenImageCommand, ImpossibleSizesAreRefusedFromTheHeader) {
    writePngClaimingWidth(dir_ / "huge.png", 16777232, 30);
    // The figure in the first message is half a byte for each of the 503316960 pixels and 4 bytes
    // more. The second case asks for an 8 x 8 cut, which would fit a file easily, so there the
    // refusal has to come from the size of the PNG itself.
    const struct {
        const char* name;
        const char* arguments;
        const char* message;
    } cases[] = {
        {"whole picture", "encode huge.png out.fce", "the 16777232 x 30 image takes 251658484 bytes; an image data file holds at most 65534"},
        {"cut from it", "encode --crop 0,0,8,8 huge.png out.fce", "the 16777232 x 30 PNG is larger than any picture is cut from"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ulimit -v counts in units of 1024 bytes, so 524288 is the 512 MB.
        const ToolRun result = run(c.arguments, test::kSanitized ? "" : "ulimit -v 524288 && ");
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(isOneLine(result.err)) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(dir_ / "out.fce"));
    }
}

// info names every use a picture fits; encode writes the file and warns when
// the picture does not fit the use its name stands for.
TEST_F(VrenImageCommand, InfoNamesTheUsesAndEncodeWarnsOnAMisfit) {
    const std::string bandsOneToThree =
        "backdrop band 1 (from row 0), backdrop band 2 (from row 91), backdrop band 3 (from row 181)";
    // Ends in a comma because a face use follows wherever this string is used.
    const std::string everyBand = bandsOneToThree + ", backdrop band 4 (from row 271), ";
    // A band's room reaches from its first row to row 350: band 4 starts at 271 and has 79 rows,
    // so a height of 91 is too much there but fits from rows 0, 91 and 181. A width of 400 is over
    // the 330 of the addressee's face but within the writer's 540, and 700 is over every limit.
    const struct {
        const char* name;
        int width, height;
        const char* file;
        const char* warning;  // "" for none
        std::string fits;
    } cases[] = {
        {"a face", 48, 50, "DESMOND.FCE", "", everyBand + "writer's face, addressee's face"},
        {"a face too tall", 96, 130, "TALL.FCE",
         "the 96 x 130 picture is over the face limits (540 x 120 for the writer, 330 x 120 for the addressee)",
         bandsOneToThree},
        {"a face for the writer only", 400, 60, "wide.fce", "fits only the writer's face", everyBand + "writer's face"},
        {"band 4 too tall", 640, 91, "COMPOSER.004",
         "does not fit backdrop band 4 (from row 271): at most 640 x 79 fits there", bandsOneToThree},
        {"band 1", 640, 91, "COMPOSER.001", "", bandsOneToThree},
        {"fits nothing", 700, 10, "OTHER.DAT", "fits none of the composer's uses", "none of the composer's uses"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t pixels = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
        // The colour has to be one of the palette, because encode without --nearest refuses any
        // other.
        writeRgbPng(dir_ / "in.png", c.width, c.height, std::vector<std::uint32_t>(pixels, 0xAA0000));
        const ToolRun encoded = run(std::string("encode in.png ") + c.file);
        EXPECT_EQ(encoded.status, 0) << encoded.err;
        EXPECT_TRUE(fs::exists(dir_ / c.file)) << "the file is written all the same";
        if (*c.warning == '\0') {
            EXPECT_EQ(encoded.err, "");
        } else {
            EXPECT_TRUE(isOneLine(encoded.err)) << encoded.err;
            // rfind with position 0 looks at the start of the text alone, so this asks whether the
            // line begins with the warning and the file's name.
            EXPECT_EQ(encoded.err.rfind(std::string("vren-image: warning: ") + c.file + ": ", 0), 0u) << encoded.err;
            EXPECT_NE(encoded.err.find(c.warning), std::string::npos) << encoded.err;
        }
        const ToolRun info = run(std::string("info ") + c.file);
        EXPECT_EQ(info.status, 0);
        EXPECT_NE(info.out.find(std::string("fits        ") + c.fits), std::string::npos) << info.out;
        // info must show a warning line in just those cases in which encode gave one.
        EXPECT_EQ(info.out.find("warning     ") != std::string::npos, *c.warning != '\0') << info.out;
        if (*c.warning != '\0') {
            EXPECT_NE(info.out.find(c.warning), std::string::npos) << info.out;
        }
    }
}

TEST_F(VrenImageCommand, HelpListsTheCommandsAndDescribesEach) {
    const ToolRun overview = run("--help");
    EXPECT_EQ(overview.status, 0);
    for (const char* command : {"encode", "decode", "font", "sheet", "info"}) {
        SCOPED_TRACE(command);
        // The blanks around the name make it match an entry of the command list and not the same
        // word inside a sentence.
        EXPECT_NE(overview.out.find(std::string("  ") + command + " "), std::string::npos) << overview.out;
        const ToolRun help = run(std::string(command) + " --help");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind(std::string("Usage: vren-image ") + command, 0), 0u) << help.out;
        EXPECT_EQ(help.err, "");
    }
}

TEST_F(VrenImageCommand, VersionOnlyAsTheSingleArgument) {
    const ToolRun version = run("--version");
    EXPECT_EQ(version.status, 0);
    // The whole output is compared, so one word more on the line would fail.
    EXPECT_EQ(version.out, "vren-image " VREN_VERSION "\n");
    EXPECT_EQ(version.err, "");
    const ToolRun more = run("--version encode");
    EXPECT_EQ(more.status, 2);
    EXPECT_TRUE(isOneLine(more.err)) << more.err;
}

TEST_F(VrenImageCommand, EncodeNearestCropThenInfoAndDecode) {
    // The off-palette pixel at (1, 1) is inside the crop and becomes black.
    writeRgbPng(dir_ / "odd.png", 3, 2, {0xFFFFFF, 0x5555FF, 0xFFFFFF, 0xFFFFFF, 0x000001, 0xAA5500});
    // Also covers the --crop=VALUE form; the refusal cases above use the form with a blank.
    ASSERT_EQ(run("encode --nearest --crop=1,0,2,2 odd.png out.fce").status, 0);
    const ToolRun info = run("info out.fce");
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("one image, 2 x 2"), std::string::npos) << info.out;
    ASSERT_EQ(run("decode out.fce out.png").status, 0);
    const RgbImage back = readPng(dir_ / "out.png");
    // The crop takes columns 1 and 2 of both rows: 5555FF and FFFFFF, then 000001 and AA5500.
    // --nearest turns 000001 into 000000, and the other three are palette colours that must come
    // back unchanged.
    EXPECT_EQ(back.pixels, (std::vector<std::uint32_t>{0x5555FF, 0xFFFFFF, 0x000000, 0xAA5500}));
}

TEST_F(VrenImageCommand, FontAndSheetRoundTripTheSampleGlyphs) {
    const std::string sheet = std::string(SOURCE_DIR) + "/assets/glyphs.txt";
    ASSERT_EQ(run("font '" + sheet + "' ONE.SET").status, 0);
    ASSERT_EQ(run("sheet ONE.SET sheet.txt").status, 0);
    ASSERT_EQ(run("font sheet.txt TWO.SET").status, 0);
    // The two font files are compared and not the two sheets, because the tool may lay out its
    // sheet differently from the one written by hand. Equal fonts show that the sheet lost
    // nothing.
    EXPECT_EQ(readFileBytes(dir_ / "ONE.SET"), readFileBytes(dir_ / "TWO.SET"));
    const ToolRun info = run("info ONE.SET");
    EXPECT_NE(info.out.find("a font of 68 glyph slots"), std::string::npos) << info.out;
}

TEST_F(VrenImageCommand, MalformedSheetNamesFileAndLine) {
    std::ofstream(dir_ / "bad.txt") << "; a font\nglyph A\n#.\nglyph a\n#.\n";
    const ToolRun result = run("font bad.txt OUT.SET");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("vren-image: bad.txt:4: \"a\" has no glyph slot", 0), 0u) << result.err;
    EXPECT_FALSE(fs::exists(dir_ / "OUT.SET"));
}

}  // namespace
}  // namespace vren::image_tool
