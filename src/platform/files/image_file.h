// Image data files: a 7-byte header (the 0xFD marker, a segment and an
// offset word that the writing program kept, the length word) and then the
// `length` data bytes it names. The data is in the planar drawing layout
// (picture/image_layout.h); this layer only carries the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vren {

constexpr std::uint8_t kImageFileMarker = 0xFD;
constexpr int kImageFileHeaderBytes = 7;

// The 7-byte header (marker, segment, offset, length) followed by `data`;
// throws std::length_error for data longer than the length word can say.
std::vector<std::uint8_t> imageFileBytes(std::span<const std::uint8_t> data);

struct ImageFileHeader {
    std::uint8_t marker = 0;
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
};
std::optional<ImageFileHeader> readImageFileHeader(std::span<const std::uint8_t> file);

}  // namespace vren
