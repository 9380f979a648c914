// The pixels of a screenshot as every host's PNG coder takes them: the 16
// colours, the checks, and the rows packed for a 4-bit palette picture.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vren {

// The 16 colours of the display, as 0xRRGGBB.
extern const std::uint32_t kPalette[16];

// Why `indices` (one byte a pixel, row after row) are not a width x height
// picture of the 16 colours, or empty when they are.
std::string screenshotFault(int width, int height, std::span<const std::uint8_t> indices);

// Two pixels a byte, the left one in the high nibble, each row starting on
// a byte of its own: the PNG layout of a 4-bit palette image.
std::vector<std::uint8_t> packFourBitRows(int width, int height, std::span<const std::uint8_t> indices);
// One such row: `width` indices into (width + 1) / 2 bytes at `out`.
void packFourBitRow(int width, const std::uint8_t* in, std::uint8_t* out);

}  // namespace vren
