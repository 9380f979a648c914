// Pictures between PNG colours and the 16 colour indices: every pixel of a
// PNG (or of a rectangle cut from it) becomes the index of its colour, and an
// indexed picture becomes a palette PNG whose palette index is the colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/picture/image_layout.h"
#include "platform/picture/png_file.h"

namespace vren::image_tool {

struct CropRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// "X,Y,W,H" with W and H above 0; nullopt when the text is not that.
std::optional<CropRect> parseCrop(std::string_view text);

enum class ColourMatch {
    exact,    // a colour outside the 16 is refused
    nearest,  // it becomes the nearest of the 16 by squared RGB distance
};

std::optional<int> paletteIndexOf(std::uint32_t rgb);
int nearestPaletteIndex(std::uint32_t rgb);

// Throws ToolError for a crop that leaves the picture and, with
// ColourMatch::exact, for the first pixel (in rows from the top) whose colour
// is not one of the 16, naming its position in the PNG and its colour.
IndexedPicture indexedFromRgb(const RgbImage& image, const std::optional<CropRect>& crop, ColourMatch match);

}  // namespace vren::image_tool
