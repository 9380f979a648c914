// Image data files for tests: pictures with a pattern that exposes swapped
// planes or a wrong row pitch, backdrop bands and a small bitmap font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture/image_layout.h"

namespace vren::test {

// Every pixel gets a colour that depends on x and y in a different way for
// each plane, so that no two planes hold the same bits.
IndexedPicture patternPicture(int width, int height, int seed = 0);
IndexedPicture solidPicture(int width, int height, std::uint8_t colour);

// The bytes of an image data file holding one picture.
std::vector<std::uint8_t> imageFile(const IndexedPicture& picture);

// A font file of 68 glyph slots: slot k holds a 6 x 7 glyph in colour
// 1 + k % 15 whose pixels spell k in a pattern of their own (slot 39 empty).
std::vector<std::uint8_t> fontFile();
IndexedPicture fontGlyph(int slot);

// Writes GFX/COMPOSER.001-004 (640 wide, 91, 90, 90, 79 rows) and
// VREN/CHARS.SET below `root`; returns the 640 x 350 picture they make.
class TempDrive;
IndexedPicture writeBackdropAndFont(const TempDrive& drive);

}  // namespace vren::test
