/*
 * Converts pictures between one colour index per pixel and rows of four bit planes, and puts a
 * 7-byte header before such data for a file. encodeImage and decodeImage mirror each other: width
 * and height words, then for each row its planes 0 to 3. imageFileBytes and readImageFileHeader
 * share the header layout in the same way.
 */
#include "platform/image_layout.h"

#include <stdexcept>

namespace vren {
namespace {

// Rows are padded to whole bytes: a width of 9 takes 2.
int planeRowBytes(int width) { return (width + 7) / 8; }

void putWord(std::vector<std::uint8_t>& out, std::uint16_t w) {
    out.push_back(static_cast<std::uint8_t>(w & 0xFF));
    out.push_back(static_cast<std::uint8_t>(w >> 8));
}

// Low byte first, as putWord writes it; the caller makes sure that at + 1 is inside the data.
std::uint16_t wordAt(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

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
                    // The leftmost pixel is the top bit: x = 10 lands in byte 1 under mask 0x20.
                    // Index 5 sets planes 0 and 2; index bits above the fourth are not stored, and
                    // padding bits stay 0.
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

std::optional<IndexedPicture> decodeImage(std::span<const std::uint8_t> data) {
    if (data.size() < 4) return std::nullopt;
    IndexedPicture picture;
    picture.width = wordAt(data, 0);
    picture.height = wordAt(data, 2);
    const int rowBytes = planeRowBytes(picture.width);
    // Data longer than the picture needs is accepted and its tail ignored. A 10 by 2 picture needs
    // 4 + 4 * 2 * 2 = 20 bytes.
    if (data.size() < 4 + 4 * static_cast<std::size_t>(rowBytes) * picture.height) return std::nullopt;
    picture.indices.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int plane = 0; plane < 4; ++plane) {
            // With 2-byte rows, plane 2 of row 1 starts at 4 + 6 * 2 = 16.
            const std::size_t rowStart = 4 + static_cast<std::size_t>((4 * y + plane) * rowBytes);
            for (int x = 0; x < picture.width; ++x) {
                if (data[rowStart + x / 8] & (0x80 >> (x % 8))) {
                    picture.indices[y * picture.width + x] |= static_cast<std::uint8_t>(1 << plane);
                }
            }
        }
    }
    return picture;
}

std::vector<std::uint8_t> imageFileBytes(std::span<const std::uint8_t> data) {
    // The header's length word cannot say more than 65,535 bytes.
    if (data.size() > 0xFFFF) throw std::length_error("image data of more than 65535 bytes");
    std::vector<std::uint8_t> out{kImageFileMarker};
    putWord(out, 0);  // segment and offset: where the writing program kept it; unused
    putWord(out, 0);
    putWord(out, static_cast<std::uint16_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Checks only that 7 bytes are there; the marker and the length are the caller's to judge, as
// loadImageFile does.
std::optional<ImageFileHeader> readImageFileHeader(std::span<const std::uint8_t> file) {
    if (file.size() < kImageFileHeaderBytes) return std::nullopt;
    return ImageFileHeader{file[0], wordAt(file, 1), wordAt(file, 3), wordAt(file, 5)};
}

}  // namespace vren
