// PNG files through libspng.
#include "platform/picture/png_file.h"

#include <spng.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vren {
namespace {

// Passed to libspng as the compression level in writeIndexedPng.
constexpr int kCompressionLevel = 1;  // zlib's fastest that still compresses

// The unique_ptr skips the deleter for a null pointer, so spng_ctx_free sees only contexts that
// were created.
struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;
using File = std::unique_ptr<std::FILE, FileCloser>;

// libspng returns 0 for success; any other status becomes a PngError of file, step and the
// library's own words for it.
void check(int status, const std::filesystem::path& file, const char* what) {
    if (status != 0) {
        throw PngError(file.string() + ": " + what + ": " + spng_strerror(status));
    }
}

File openFile(const std::filesystem::path& file, const char* mode) {
    File f(std::fopen(file.c_str(), mode));
    if (!f) throw PngError(file.string() + ": cannot open: " + std::strerror(errno));
    return f;
}

// Whether the file's first bytes, as many as it has, are the PNG signature's.
bool startsAsPng(std::FILE* in) {
    // The array has exactly eight elements and no closing NUL, so sizeof gives the signature's
    // length for both the buffer and the read.
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char head[sizeof kSignature];
    std::rewind(in);
    const std::size_t got = std::fread(head, 1, sizeof head, in);
    // A file cut off after 3 bytes is compared on those 3 alone and still counts as a PNG's start;
    // an empty file does not.
    return got > 0 && std::memcmp(head, kSignature, got) == 0;
}

// A step of reading `file` failed: why, in words for whoever named the file
// (the host's reason when reading itself failed, a directory included).
void checkRead(int status, const std::filesystem::path& file, std::FILE* in, const char* what) {
    if (status == 0) return;
    // Saved before any later call can overwrite it. ferror must also be asked before startsAsPng,
    // whose rewind clears the stream's error flag.
    const int error = errno;
    if (std::ferror(in)) throw PngError(file.string() + ": cannot read: " + std::strerror(error));
    // A file shorter than the signature ends in SPNG_IO_EOF, not in a signature error. So five
    // bytes "hello" are told apart here from the first five bytes of a real PNG, which go on to
    // the next message.
    if (status == SPNG_ESIGNATURE || (status == SPNG_IO_EOF && !startsAsPng(in))) {
        throw PngError(file.string() + ": not a PNG file (no PNG signature at its start)");
    }
    if (status == SPNG_IO_EOF) throw PngError(file.string() + ": the file ends before its picture does");
    check(status, file, what);
}

// The rows packed and given to the coder one at a time, so the packed
// picture is never held whole (the coder compresses them as they come,
// the same bytes as from a whole picture).
void encodeRows(spng_ctx* ctx, const std::filesystem::path& file, int width, int height,
                std::span<const std::uint8_t> indices) {
    check(spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE), file,
          "encoding");
    std::vector<std::uint8_t> row((static_cast<std::size_t>(width) + 1) / 2);
    int status = 0;
    for (int y = 0; y < height && status == 0; ++y) {
        packFourBitRow(width, indices.data() + static_cast<std::size_t>(y) * width, row.data());
        status = spng_encode_row(ctx, row.data(), row.size());
    }
    check(status == SPNG_EOI ? 0 : (status == 0 ? SPNG_EINTERNAL : status), file, "encoding");
}

}  // namespace

void writeIndexedPng(const std::filesystem::path& file, int width, int height,
                     std::span<const std::uint8_t> indices) {
    if (const std::string fault = screenshotFault(width, height, indices); !fault.empty()) {
        throw PngError(file.string() + ": " + fault);
    }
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
    encodeRows(ctx.get(), file, width, height, indices);
    if (std::fflush(out.get()) != 0) throw PngError(file.string() + ": cannot write");
}

RgbImage readPng(const std::filesystem::path& file) {
    return readPng(file, [](int, int) {});
}

RgbImage readPng(const std::filesystem::path& file, const std::function<void(int width, int height)>& checkSize) {
    File in = openFile(file, "rb");
    Context ctx(spng_ctx_new(0));
    checkRead(spng_set_png_file(ctx.get(), in.get()), file, in.get(), "reading");
    spng_ihdr ihdr{};
    checkRead(spng_get_ihdr(ctx.get(), &ihdr), file, in.get(), "header");
    // Called once the header is known and before memory for the pixels is taken, so a caller can
    // refuse a size by throwing.
    checkSize(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));

    std::size_t size = 0;
    // Four bytes a pixel: a 640 x 350 picture needs 896000.
    checkRead(spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size), file, in.get(), "size");
    std::vector<std::uint8_t> rgba(size);
    checkRead(spng_decode_image(ctx.get(), rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS), file, in.get(),
              "decoding");

    RgbImage image;
    image.width = static_cast<int>(ihdr.width);
    image.height = static_cast<int>(ihdr.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // Bytes 0x12, 0x34, 0x56 become 0x123456; the fourth byte, alpha, is dropped.
        image.pixels[i] = (std::uint32_t{rgba[4 * i]} << 16) | (std::uint32_t{rgba[4 * i + 1]} << 8) | rgba[4 * i + 2];
    }
    return image;
}

}  // namespace vren
