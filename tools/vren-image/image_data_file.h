// Image data files as vren-image reads and writes them: whole files in and
// out, and the data of a file checked the way the composer loads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/files/image_file.h"
#include "platform/picture/image_layout.h"

namespace vren::image_tool {

// The composer's arrays for a backdrop band or a face (32,767 words) and for
// the font (10,000 words); a file's data must fit the array it is loaded into.
constexpr std::size_t kPictureArrayBytes = 65534;
constexpr std::size_t kGlyphArrayBytes = 20000;

// Throw ToolError naming the file.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file);
// Writes beside the file and renames, so a failed write leaves no half file.
void writeFileBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

// Why the composer refuses `file` as an image data file ("Bad file mode")
// when it loads it into an array of `room` bytes: shorter than the header,
// no 0xFD marker, more data than the array holds, or an end before the data
// does. Empty when it takes the file.
std::string imageFileFault(std::span<const std::uint8_t> file, std::size_t room = kPictureArrayBytes);

// The header of an image data file; throws ToolError when the file is
// shorter than the header or lacks the 0xFD marker.
ImageFileHeader checkedImageFileHeader(std::span<const std::uint8_t> file);
// The `length` data bytes behind the header. Throws ToolError when the file
// is shorter than its header, lacks the 0xFD marker or ends before its data.
std::span<const std::uint8_t> imageFileData(std::span<const std::uint8_t> file);

}  // namespace vren::image_tool
