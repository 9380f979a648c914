/*
 * Holds the display's colours, checks a picture's indices and packs them two to a byte. The
 * packing functions check nothing themselves, so screenshotFault() has to pass the indices first:
 * a right-hand pixel above 15 would spill into its left neighbour's nibble.
 */
#include "platform/picture/png_pixels.h"

#include <cstring>

namespace vren {

const std::uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// Eight pixels at a time: this runs over every pixel of every screenshot.
bool allBelow16(std::span<const std::uint8_t> indices) {
    // ORs all indices together, so a high bit in any pixel survives to the one test at the end,
    // whatever the byte order.
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= indices.size(); i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, indices.data() + i, 8);
        seen |= eight;
    }
    for (; i < indices.size(); ++i) seen |= indices[i];
    return (seen & 0xF0F0F0F0F0F0F0F0u) == 0;
}

}  // namespace

std::vector<std::uint8_t> packFourBitRows(int width, int height, std::span<const std::uint8_t> indices) {
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t rowBytes = (w + 1) / 2;
    std::vector<std::uint8_t> packed(rowBytes * static_cast<std::size_t>(height));
    const std::uint8_t* in = indices.data();
    std::uint8_t* out = packed.data();
    for (int y = 0; y < height; ++y, in += w, out += rowBytes) packFourBitRow(width, in, out);
    return packed;
}

void packFourBitRow(int width, const std::uint8_t* in, std::uint8_t* out) {
    const std::size_t w = static_cast<std::size_t>(width);
    for (std::size_t x = 0; x + 1 < w; x += 2) out[x / 2] = static_cast<std::uint8_t>(in[x] << 4 | in[x + 1]);
    // An odd last pixel has no partner: at width 5, pixel 4 fills byte 2's high nibble, the low
    // one staying 0.
    if (w % 2 != 0) out[w / 2] = static_cast<std::uint8_t>(in[w - 1] << 4);
}

std::string screenshotFault(int width, int height, std::span<const std::uint8_t> indices) {
    // The signs are tested first because, as size_t, -2 x -3 would wrap to 6 and match six pixels.
    if (width <= 0 || height <= 0 || indices.size() != static_cast<std::size_t>(width) * height) {
        return "the picture's size does not match its pixels";
    }
    if (!allBelow16(indices)) return "a pixel is not one of the 16 colours";
    return {};
}

}  // namespace vren
