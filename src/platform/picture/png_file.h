// PNG files: screenshots and the picture tools' input and output. Each host
// has its own coder: libspng (spng/png_file.cpp), Windows' imaging component
// (windows/png_file.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/picture/png_pixels.h"

namespace vren {

struct PngError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes a 4-bit palette PNG with the 16 colours whose pixel values are the
// colour indices (0-15), given one byte a pixel, row after row; fast
// compression. Throws PngError, also for a pixel above 15.
void writeIndexedPng(const std::filesystem::path& file, int width, int height,
                     std::span<const std::uint8_t> indices);

// A decoded PNG: every pixel as 0xRRGGBB (alpha dropped), row after row.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
RgbImage readPng(const std::filesystem::path& file);
// As readPng, with `checkSize` called on the width and height of the header
// before any pixel is read or room for the pixels is taken: it throws to
// refuse a size that its caller cannot use.
RgbImage readPng(const std::filesystem::path& file, const std::function<void(int width, int height)>& checkSize);

}  // namespace vren
