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

// Why the composer refuses `file` (its bytes from the first, as many as it
// has up to the header and `room` data bytes) as an image data file for an
// array of `room` bytes, which it then stops with "Bad file mode": shorter
// than the header, no 0xFD marker, more data than the array holds, or an end
// before the data does. The one rule of loading and of the operator's tools.
enum class ImageRefusal { none, shorterThanHeader, unmarked, largerThanRoom, endsBeforeData };
ImageRefusal imageFileRefusal(std::span<const std::uint8_t> file, std::size_t room);

}  // namespace vren
