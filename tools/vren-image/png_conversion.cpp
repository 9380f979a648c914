/*
 * Turns RGB pixels into indices of the 16 display colours and reads the text of a crop rectangle.
 * indexedFromRgb checks the rectangle against the picture before it walks the rows, so the pixel
 * reads need no bounds check. Each pixel is looked up exactly first; only when that fails does the
 * match mode decide between the nearest colour and an error.
 */
#include "png_conversion.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "tool_error.h"

namespace vren::image_tool {
namespace {

std::string colourText(std::uint32_t rgb) {
    // Room for "#", six digits and the closing zero; the mask below drops bits above the 24 of the
    // colour, so there are never more digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

long squaredDistance(std::uint32_t a, std::uint32_t b) {
    long sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Both channels are made signed before the subtraction, as an unsigned difference would
        // wrap when b's is larger. The sum is at most 3 * 255 * 255 = 195075.
        const long d = static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

CropRect wholePicture(const RgbImage& image) { return CropRect{0, 0, image.width, image.height}; }

void requireInside(const CropRect& crop, const RgbImage& image) {
    // Compares the size with what is left after the corner, so x + width cannot overflow. In a
    // picture 640 wide, x = 600 leaves 40, and a width of 41 is refused.
    const bool inside = crop.x >= 0 && crop.y >= 0 && crop.width <= image.width - crop.x &&
                        crop.height <= image.height - crop.y;
    if (!inside) {
        throw ToolError("the crop " + std::to_string(crop.x) + "," + std::to_string(crop.y) + "," +
                        std::to_string(crop.width) + "," + std::to_string(crop.height) +
                        " reaches outside the " + std::to_string(image.width) + " x " +
                        std::to_string(image.height) + " picture");
    }
}

std::uint8_t indexOfPixel(std::uint32_t rgb, int x, int y, ColourMatch match) {
    if (const auto index = paletteIndexOf(rgb)) return static_cast<std::uint8_t>(*index);
    if (match == ColourMatch::nearest) return static_cast<std::uint8_t>(nearestPaletteIndex(rgb));
    throw ToolError("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has colour " + colourText(rgb) +
                    ", which is not one of the 16 colours (--nearest maps it to the closest)");
}

}  // namespace

std::optional<CropRect> parseCrop(std::string_view text) {
    int values[4] = {};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
        // from_chars skips no blanks and reports numbers too large for an int, so "1, 2,3,4" is
        // refused at the blank. A minus sign is parsed, which is why the value is tested as well.
        const auto [next, error] = std::from_chars(at, end, values[i]);
        if (error != std::errc() || values[i] < 0) return std::nullopt;
        at = next;
    }
    // Text left after the fourth number, as in "0,0,8,8x", also makes the crop invalid.
    if (at != end || values[2] == 0 || values[3] == 0) return std::nullopt;
    return CropRect{values[0], values[1], values[2], values[3]};
}

std::optional<int> paletteIndexOf(std::uint32_t rgb) {
    for (int index = 0; index < 16; ++index) {
        if (kPalette[index] == (rgb & 0xFFFFFF)) return index;
    }
    return std::nullopt;
}

int nearestPaletteIndex(std::uint32_t rgb) {
    int best = 0;
    for (int index = 1; index < 16; ++index) {
        // Strictly less, so of two colours equally near the lower index wins.
        if (squaredDistance(rgb, kPalette[index]) < squaredDistance(rgb, kPalette[best])) best = index;
    }
    return best;
}

IndexedPicture indexedFromRgb(const RgbImage& image, const std::optional<CropRect>& crop, ColourMatch match) {
    const CropRect area = crop.value_or(wholePicture(image));
    requireInside(area, image);
    IndexedPicture picture{area.width, area.height, {}};
    picture.indices.reserve(static_cast<std::size_t>(area.width) * area.height);
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            // x and y count in the whole picture, not in the crop, so an error names the place in
            // the PNG. The row step is therefore the picture's width: at 640 wide, pixel (3, 2) is
            // entry 2 * 640 + 3 = 1283.
            const std::uint32_t rgb = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            picture.indices.push_back(indexOfPixel(rgb, x, y, match));
        }
    }
    return picture;
}

}  // namespace vren::image_tool
