// Converting between pictures (one colour index 0-15 per pixel) and the
// planar image layout. The files that carry image data are files/image_file.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vren {

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;  // width x height, row after row
};

// width, height, then per row the plane rows 0-3 of (width + 7) / 8 bytes.
std::vector<std::uint8_t> encodeImage(const IndexedPicture& picture);
// One picture row from its four plane rows of (width + 7) / 8 bytes each
// (`planeRows`, plane 0 first): `out.size()` colour indices. The one decode
// of the planar layout, for files and for drawing alike.
void decodePlanarRow(std::span<const std::uint8_t> planeRows, std::span<std::uint8_t> out);
// The image at the start of `data`; nullopt when `data` is shorter than the
// image its width and height words promise.
std::optional<IndexedPicture> decodeImage(std::span<const std::uint8_t> data);

}  // namespace vren
