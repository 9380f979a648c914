/*
 * Converts between a font file's raw data and an array of glyph pictures, and finds the slots
 * whose bytes such pictures cannot carry. Building and reading apply the same size test,
 * glyphFitsSlot, so glyphs that were read can be built again. The search for stray bytes reads the
 * glyphs, encodes them afresh and compares the result with the original slots.
 */
#include "font_data.h"

#include <algorithm>

#include "graphics/font_text.h"
#include "platform/little_endian.h"
#include "platform/picture/image_array.h"
#include "tool_error.h"

namespace vren::image_tool {

std::optional<int> glyphSlotOf(unsigned char c) {
    // A slot number of 0 from glyphSlot stands for "no glyph"; real slots count from 1.
    if (const int slot = glyphSlot(c)) return slot;
    return std::nullopt;
}

std::optional<unsigned char> slotCharacter(int slot) {
    // Searches backwards through the character table by trying the codes 32 to 126; the lowest
    // code that maps to the slot wins.
    for (int c = 32; c < 127; ++c) {
        if (glyphSlotOf(static_cast<unsigned char>(c)) == slot) return static_cast<unsigned char>(c);
    }
    return std::nullopt;
}

std::string slotLabel(int slot) {
    const auto c = slotCharacter(slot);
    if (!c) return "slot " + std::to_string(slot);
    if (*c == ' ') return "space";
    return std::string("\"") + static_cast<char>(*c) + "\"";
}

bool glyphFitsSlot(int width, int height) {
    // The sign tests come first, so imageSizeBytes is not asked about a negative size.
    return width >= 0 && height >= 0 && imageSizeBytes(width, height) <= kGlyphSlotBytes;
}

std::vector<std::uint8_t> buildFontData(const FontGlyphs& glyphs) {
    // The zero fill supplies the bytes behind each image; slotsWithStrayBytes pads with zeros too,
    // so built data shows no stray bytes there.
    std::vector<std::uint8_t> data(kFontDataBytes, 0);
    for (int slot = 1; slot <= kGlyphSlotCount; ++slot) {
        const IndexedPicture& glyph = glyphs[slot - 1];
        if (!glyphFitsSlot(glyph.width, glyph.height)) {
            throw ToolError("the glyph of " + slotLabel(slot) + " (" + std::to_string(glyph.width) + " x " +
                            std::to_string(glyph.height) + ") does not fit its 100-byte slot");
        }
        const std::vector<std::uint8_t> image = encodeImage(glyph);
        // Slot 3, for example, starts at byte 200.
        std::copy(image.begin(), image.end(), data.begin() + static_cast<long>(kGlyphSlotBytes * (slot - 1)));
    }
    return data;
}

namespace {

std::span<const std::uint8_t> slotBytes(std::span<const std::uint8_t> data, int slot) {
    return data.subspan(kGlyphSlotBytes * (slot - 1), kGlyphSlotBytes);
}

void requireFontLength(std::span<const std::uint8_t> data) {
    // Sets a lower bound alone: longer data passes, and readFontData ignores what follows byte
    // 6800.
    if (data.size() < kFontDataBytes) {
        throw ToolError("not a font file: its data holds " + std::to_string(data.size()) +
                        " bytes, 68 glyph slots take 6800");
    }
}

}  // namespace

FontGlyphs readFontData(std::span<const std::uint8_t> data) {
    requireFontLength(data);
    FontGlyphs glyphs;
    for (int slot = 1; slot <= kGlyphSlotCount; ++slot) {
        const auto bytes = slotBytes(data, slot);
        const int width = wordAt(bytes, 0);
        const int height = wordAt(bytes, 2);
        if (!glyphFitsSlot(width, height)) {
            throw ToolError("slot " + std::to_string(slot) + " (" + slotLabel(slot) + ") holds a " +
                            std::to_string(width) + " x " + std::to_string(height) +
                            " image, which does not fit its 100 bytes");
        }
        // The result is dereferenced untested, which relies on the size check above: an image that
        // fits 100 bytes lies wholly inside its slot.
        glyphs[slot - 1] = *decodeImage(bytes);
    }
    return glyphs;
}

std::vector<int> slotsWithStrayBytes(std::span<const std::uint8_t> data) {
    const FontGlyphs glyphs = readFontData(data);
    std::vector<int> slots;
    for (int slot = 1; slot <= kGlyphSlotCount; ++slot) {
        std::vector<std::uint8_t> canonical = encodeImage(glyphs[slot - 1]);
        // Padded to the full slot because std::equal takes its length from the first range and
        // would otherwise read past the end of a shorter image.
        canonical.resize(kGlyphSlotBytes, 0);
        const auto bytes = slotBytes(data, slot);
        if (!std::equal(bytes.begin(), bytes.end(), canonical.begin())) slots.push_back(slot);
    }
    return slots;
}

}  // namespace vren::image_tool
