// The floors a headless reply is measured against, each one process:
//   floor DRIVE PIXELS SHOT   the durable work of a reply and nothing else:
//                             reads what a reply reads (the four backdrop
//                             bands, the font, the writer's and the
//                             addressee's faces, the configuration, the
//                             hand-over record), writes the 1526-byte
//                             message to a temporary file, flushes it,
//                             renames it over \VREN\VREN-OUT.DAT and flushes
//                             the folder, and writes the final screenshot as
//                             the composer does (4-bit palette PNG through
//                             libspng, zlib level 1, no row filters) from
//                             PIXELS, its 640 x 350 colour indices;
//   floor --dd FILE           writes 2 KB to FILE and flushes it (as dd would);
//   floor --pixels PNG PIXELS the colour indices of a screenshot the composer
//                             took, for the first form (not timed).
#include <fcntl.h>
#include <spng.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;
constexpr std::size_t kMessageBytes = 1526;

const char* const kReadFiles[] = {
    "GFX/COMPOSER.001", "GFX/COMPOSER.002",      "GFX/COMPOSER.003",     "GFX/COMPOSER.004", "VREN/CHARS.SET",
    "VREN/FACES/MARGOT.FCE", "VREN/FACES/DESMOND.FCE", "VREN/VREN-CFG.DAT", "VREN/VREN-IN.DAT",
};

const std::uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

bool readWhole(const std::string& path, std::vector<unsigned char>& into) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    into.clear();
    unsigned char block[16384];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) into.insert(into.end(), block, block + got);
    return ::close(fd) == 0;
}

bool writeDurably(const std::string& folder, const std::string& name) {
    const std::string temporary = folder + "/" + name + ".tmp", final = folder + "/" + name;
    const std::vector<unsigned char> message(kMessageBytes, ' ');
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, message.data(), message.size()) != static_cast<ssize_t>(message.size()) ||
        ::fdatasync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.c_str(), final.c_str()) != 0) {
        return false;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    return dir >= 0 && ::fsync(dir) == 0 && ::close(dir) == 0;
}

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

bool writeShot(const std::vector<unsigned char>& indices, const char* file) {
    if (indices.size() != static_cast<std::size_t>(kWidth) * kHeight) return false;
    std::vector<unsigned char> packed(kWidth / 2 * kHeight);
    for (std::size_t i = 0; i < packed.size(); ++i) {
        packed[i] = static_cast<unsigned char>(indices[2 * i] << 4 | indices[2 * i + 1]);
    }
    std::FILE* out = std::fopen(file, "wb");
    if (!out) return false;
    std::unique_ptr<spng_ctx, ContextDeleter> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    spng_set_png_file(ctx.get(), out);
    spng_ihdr ihdr{};
    ihdr.width = kWidth;
    ihdr.height = kHeight;
    ihdr.bit_depth = 4;
    ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
    spng_set_ihdr(ctx.get(), &ihdr);
    spng_plte plte{};
    plte.n_entries = 16;
    for (int i = 0; i < 16; ++i) {
        plte.entries[i].red = static_cast<std::uint8_t>(kPalette[i] >> 16);
        plte.entries[i].green = static_cast<std::uint8_t>(kPalette[i] >> 8);
        plte.entries[i].blue = static_cast<std::uint8_t>(kPalette[i]);
    }
    spng_set_plte(ctx.get(), &plte);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
    const int status = spng_encode_image(ctx.get(), packed.data(), packed.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    return std::fclose(out) == 0 && status == 0;
}

int reply(const std::string& drive, const char* pixels, const char* shot) {
    std::vector<unsigned char> bytes;
    for (const char* file : kReadFiles) {
        if (!readWhole(drive + "/" + file, bytes)) return 1;
    }
    if (!writeDurably(drive + "/VREN", "VREN-OUT.DAT")) return 1;
    return readWhole(pixels, bytes) && writeShot(bytes, shot) ? 0 : 1;
}

int dd(const char* file) {
    char block[2048] = {};
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block) || ::fsync(fd) != 0) return 1;
    return ::close(fd) == 0 ? 0 : 1;
}

int pixelsOf(const char* png, const char* pixels) {
    std::FILE* in = std::fopen(png, "rb");
    if (!in) return 1;
    std::unique_ptr<spng_ctx, ContextDeleter> ctx(spng_ctx_new(0));
    spng_set_png_file(ctx.get(), in);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    const int status = spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8, 0);
    std::fclose(in);
    if (status != 0) return 1;
    std::vector<unsigned char> indices(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::uint32_t rgb = std::uint32_t{rgba[4 * i]} << 16 | std::uint32_t{rgba[4 * i + 1]} << 8 | rgba[4 * i + 2];
        for (unsigned char c = 0; c < 16; ++c) {
            if (kPalette[c] == rgb) indices[i] = c;
        }
    }
    std::FILE* out = std::fopen(pixels, "wb");
    return out && std::fwrite(indices.data(), 1, indices.size(), out) == indices.size() && std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--dd") == 0) return dd(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--pixels") == 0) return pixelsOf(argv[2], argv[3]);
    if (argc == 4) return reply(argv[1], argv[2], argv[3]);
    std::fprintf(stderr, "usage: floor DRIVE PIXELS SHOT | floor --dd FILE | floor --pixels PNG PIXELS\n");
    return 2;
}
