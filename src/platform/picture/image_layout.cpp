#include "platform/picture/image_layout.h"

#include <algorithm>
#include <array>

#include "platform/little_endian.h"

namespace vren {
namespace {

int planeRowBytes(int width) { return (width + 7) / 8; }

// For each byte of a plane row, its eight bits spread over eight bytes, the
// top bit into the lowest byte (the leftmost pixel): one plane's share of
// eight pixels' colour indices.
constexpr std::array<std::uint64_t, 256> kSpreadBits = [] {
    std::array<std::uint64_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        for (int k = 0; k < 8; ++k) {
            if (byte & (0x80 >> k)) table[byte] |= std::uint64_t{1} << (8 * k);
        }
    }
    return table;
}();

}  // namespace

std::vector<std::uint8_t> encodeImage(const IndexedPicture& picture) {
    const int rowBytes = planeRowBytes(picture.width);
    std::vector<std::uint8_t> out;
    out.reserve(4 + 4 * rowBytes * picture.height);
    putWord(out, static_cast<std::uint16_t>(picture.width));
    putWord(out, static_cast<std::uint16_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int plane = 0; plane < 4; ++plane) {
            for (int b = 0; b < rowBytes; ++b) {
                std::uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = 8 * b + bit;
                    if (x < picture.width && (picture.indices[y * picture.width + x] >> plane) & 1) {
                        byte |= static_cast<std::uint8_t>(0x80 >> bit);
                    }
                }
                out.push_back(byte);
            }
        }
    }
    return out;
}

void decodePlanarRow(std::span<const std::uint8_t> planeRows, std::span<std::uint8_t> out) {
    // Byte b of each plane row holds the plane's bits of pixels 8b to 8b + 7,
    // the leftmost in the top bit: the four planes' bytes make eight pixels at once.
    const std::size_t rowBytes = (out.size() + 7) / 8;
    for (std::size_t b = 0; b < rowBytes; ++b) {
        const std::uint64_t eight = kSpreadBits[planeRows[b]] | kSpreadBits[planeRows[rowBytes + b]] << 1 |
                                    kSpreadBits[planeRows[2 * rowBytes + b]] << 2 |
                                    kSpreadBits[planeRows[3 * rowBytes + b]] << 3;
        const std::size_t count = std::min<std::size_t>(8, out.size() - 8 * b);
        for (std::size_t k = 0; k < count; ++k) out[8 * b + k] = static_cast<std::uint8_t>(eight >> (8 * k));
    }
}

std::optional<IndexedPicture> decodeImage(std::span<const std::uint8_t> data) {
    if (data.size() < 4) return std::nullopt;
    IndexedPicture picture;
    picture.width = wordAt(data, 0);
    picture.height = wordAt(data, 2);
    const std::size_t rowBytes = static_cast<std::size_t>(planeRowBytes(picture.width));
    if (data.size() < 4 + 4 * rowBytes * picture.height) return std::nullopt;
    picture.indices.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
    const std::size_t width = static_cast<std::size_t>(picture.width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
        decodePlanarRow(data.subspan(4 + 4 * rowBytes * y, 4 * rowBytes),
                        std::span(picture.indices).subspan(y * width, width));
    }
    return picture;
}

}  // namespace vren
