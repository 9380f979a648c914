// The font file's data: 68 glyph slots of 100 bytes, slot k at byte
// 100(k - 1), each starting with one image in the planar layout. Also the
// glyph table that gives each drawable character its slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/picture/image_layout.h"

namespace vren::image_tool {

constexpr int kGlyphSlotCount = 68;
constexpr std::size_t kGlyphSlotBytes = 100;
constexpr std::size_t kFontDataBytes = kGlyphSlotCount * kGlyphSlotBytes;
// The slot between "!" and "#" that belongs to no character.
constexpr int kUnusedGlyphSlot = 39;

// The slot (1-68) of a character, or nullopt when it has no glyph.
std::optional<int> glyphSlotOf(unsigned char character);
// The character drawn from a slot; nullopt for the unused slot.
std::optional<unsigned char> slotCharacter(int slot);
// How people read a slot's character in messages: "A", "space", "slot 39".
std::string slotLabel(int slot);

bool glyphFitsSlot(int width, int height);

// Glyph of slot k at index k - 1.
using FontGlyphs = std::array<IndexedPicture, kGlyphSlotCount>;

// The 6800 data bytes; throws ToolError when a glyph does not fit its slot.
std::vector<std::uint8_t> buildFontData(const FontGlyphs& glyphs);
// The glyphs of font data; throws ToolError when the data is shorter than 68
// slots or a slot holds no image that fits its 100 bytes.
FontGlyphs readFontData(std::span<const std::uint8_t> data);
// Slots whose 100 bytes hold more than their image (stray bits beyond the
// width, non-zero bytes after the image), which a glyph sheet cannot keep.
std::vector<int> slotsWithStrayBytes(std::span<const std::uint8_t> data);

}  // namespace vren::image_tool
