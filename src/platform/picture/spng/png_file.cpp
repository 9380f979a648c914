// PNG files through libspng.
#include "platform/picture/png_file.h"

#include <spng.h>

#include <cstdio>
#include <memory>
#include <string>

namespace vren {
namespace {

constexpr int kCompressionLevel = 1;  // zlib's fastest that still compresses

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;
using File = std::unique_ptr<std::FILE, FileCloser>;

void check(int status, const std::filesystem::path& file, const char* what) {
    if (status != 0) {
        throw PngError(file.string() + ": " + what + ": " + spng_strerror(status));
    }
}

File openFile(const std::filesystem::path& file, const char* mode) {
    File f(std::fopen(file.c_str(), mode));
    if (!f) throw PngError(file.string() + ": cannot open");
    return f;
}

}  // namespace

void writeIndexedPng(const std::filesystem::path& file, int width, int height,
                     std::span<const std::uint8_t> indices) {
    if (const std::string fault = screenshotFault(width, height, indices); !fault.empty()) {
        throw PngError(file.string() + ": " + fault);
    }
    const std::vector<std::uint8_t> packed = packFourBitRows(width, height, indices);
    File out = openFile(file, "wb");
    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    check(spng_set_png_file(ctx.get(), out.get()), file, "writing");

    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = 4;
    ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
    check(spng_set_ihdr(ctx.get(), &ihdr), file, "header");

    spng_plte plte{};
    plte.n_entries = 16;
    for (int i = 0; i < 16; ++i) {
        plte.entries[i].red = static_cast<std::uint8_t>(kPalette[i] >> 16);
        plte.entries[i].green = static_cast<std::uint8_t>(kPalette[i] >> 8);
        plte.entries[i].blue = static_cast<std::uint8_t>(kPalette[i]);
    }
    check(spng_set_plte(ctx.get(), &plte), file, "palette");
    // A screenshot is taken while the player waits: compress fast. Row
    // filters do not help palette pictures, so none are tried.
    check(spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel), file, "compression");
    check(spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING), file, "filter");
    check(spng_encode_image(ctx.get(), packed.data(), packed.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
          file, "encoding");
    if (std::fflush(out.get()) != 0) throw PngError(file.string() + ": cannot write");
}

RgbImage readPng(const std::filesystem::path& file) {
    return readPng(file, [](int, int) {});
}

RgbImage readPng(const std::filesystem::path& file, const std::function<void(int width, int height)>& checkSize) {
    File in = openFile(file, "rb");
    Context ctx(spng_ctx_new(0));
    check(spng_set_png_file(ctx.get(), in.get()), file, "reading");
    spng_ihdr ihdr{};
    check(spng_get_ihdr(ctx.get(), &ihdr), file, "header");
    checkSize(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));

    std::size_t size = 0;
    check(spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size), file, "size");
    std::vector<std::uint8_t> rgba(size);
    check(spng_decode_image(ctx.get(), rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS), file, "decoding");

    RgbImage image;
    image.width = static_cast<int>(ihdr.width);
    image.height = static_cast<int>(ihdr.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = (std::uint32_t{rgba[4 * i]} << 16) | (std::uint32_t{rgba[4 * i + 1]} << 8) | rgba[4 * i + 2];
    }
    return image;
}

}  // namespace vren
