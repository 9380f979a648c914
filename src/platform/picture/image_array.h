// An image array: 16-bit words (least significant byte first) numbered from 1,
// holding images in the planar drawing layout: width, height, then for each
// row the four plane rows of (width + 7) / 8 bytes each, plane 0 first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/little_endian.h"

namespace vren {

class ImageArray {
public:
    explicit ImageArray(std::size_t words) : bytes_(words * 2, 0) {}

    std::size_t sizeBytes() const { return bytes_.size(); }
    std::span<std::uint8_t> bytes() { return bytes_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // Element e is the word at byte 2(e - 1); e must lie inside the array.
    std::uint16_t word(std::size_t element) const {
        return wordAt(bytes_, 2 * (element - 1));
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// Bytes one image takes in the drawing layout.
constexpr std::size_t imageSizeBytes(int width, int height) {
    return 4 + 4 * static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height);
}

}  // namespace vren
