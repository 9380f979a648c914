// The image arrays of the system and the glyph slots of the bitmap font.
#pragma once

#include <cstddef>

#include "platform/picture/image_array.h"

namespace vren {

constexpr std::size_t kBackdropBandWords = 32767;
constexpr std::size_t kFaceImageWords = 32767;
constexpr std::size_t kGlyphArrayWords = 10000;
constexpr int kGlyphSlots = 68;
constexpr int kGlyphSlotWords = 50;

// The element at which glyph slot k (1-68) begins.
constexpr std::size_t glyphElement(int slot) { return static_cast<std::size_t>(kGlyphSlotWords * slot - 49); }

}  // namespace vren
