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

#include "platform/png_file.h"
#include "vren-image/image_data_file.h"

namespace vren::image_tool {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An RGB PNG (not a palette one), as a paint program would save it.
void writeRgbPng(const fs::path& file, int width, int height, const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> rgb;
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
    const int status = spng_encode_image(ctx, rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    spng_ctx_free(ctx);
    std::fclose(out);
    ASSERT_EQ(status, 0) << spng_strerror(status);
}

class VrenImageCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vren-image-run-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    ToolRun run(const std::string& arguments) {
        const std::string command = "cd '" + dir_.string() + "' && '" VREN_IMAGE_BIN "' " + arguments +
                                    " >stdout.txt 2>stderr.txt";
        const int raw = std::system(command.c_str());
        return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, contents(dir_ / "stdout.txt"), contents(dir_ / "stderr.txt")};
    }

    fs::path dir_;
};

bool isOneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

TEST_F(VrenImageCommand, RefusalsGiveOneLineAndTheirStatus) {
    writeRgbPng(dir_ / "odd.png", 3, 2, {0, 0, 0, 0, 0x000001, 0});
    struct Case {
        const char* name;
        const char* arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"no command", "", 2, "no command"},
        {"unknown command", "frobnicate x", 2, "unknown command frobnicate"},
        {"too few files", "encode odd.png", 2, "expected 2 file names, got 1"},
        {"too many files", "info a b", 2, "expected 1 file name, got 2"},
        {"bad crop", "encode --crop 1,2,3 odd.png out.fce", 2, "--crop takes X,Y,W,H"},
        {"crop without its value", "encode odd.png out.fce --crop", 2, "--crop needs"},
        {"option of another command", "decode --nearest a.fce b.png", 2, "unknown option --nearest"},
        {"missing input", "decode missing.fce out.png", 1, "missing.fce: cannot open"},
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
        EXPECT_FALSE(fs::exists(dir_ / "out.fce"));
    }
}

TEST_F(VrenImageCommand, HelpListsTheCommandsAndDescribesEach) {
    const ToolRun overview = run("--help");
    EXPECT_EQ(overview.status, 0);
    for (const char* command : {"encode", "decode", "font", "sheet", "info"}) {
        SCOPED_TRACE(command);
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
    EXPECT_EQ(version.out, "vren-image " VREN_VERSION "\n");
    EXPECT_EQ(version.err, "");
    const ToolRun more = run("--version encode");
    EXPECT_EQ(more.status, 2);
    EXPECT_TRUE(isOneLine(more.err)) << more.err;
}

TEST_F(VrenImageCommand, EncodeNearestCropThenInfoAndDecode) {
    // The off-palette pixel at (1, 1) is inside the crop and becomes black.
    writeRgbPng(dir_ / "odd.png", 3, 2, {0xFFFFFF, 0x5555FF, 0xFFFFFF, 0xFFFFFF, 0x000001, 0xAA5500});
    ASSERT_EQ(run("encode --nearest --crop=1,0,2,2 odd.png out.fce").status, 0);
    const ToolRun info = run("info out.fce");
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("one image, 2 x 2"), std::string::npos) << info.out;
    ASSERT_EQ(run("decode out.fce out.png").status, 0);
    const RgbImage back = readPng(dir_ / "out.png");
    EXPECT_EQ(back.pixels, (std::vector<std::uint32_t>{0x5555FF, 0xFFFFFF, 0x000000, 0xAA5500}));
}

TEST_F(VrenImageCommand, FontAndSheetRoundTripTheSampleGlyphs) {
    const std::string sheet = std::string(SOURCE_DIR) + "/assets/glyphs.txt";
    ASSERT_EQ(run("font '" + sheet + "' ONE.SET").status, 0);
    ASSERT_EQ(run("sheet ONE.SET sheet.txt").status, 0);
    ASSERT_EQ(run("font sheet.txt TWO.SET").status, 0);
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
