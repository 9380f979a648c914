// What `vren-image info` says about a file: its header fields, its size,
// what its data holds (one image, or a font and the sizes of its 68 slots)
// and whether bytes follow the data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vren::image_tool {

// Lines of "field  value". Throws ToolError when the file has no complete
// header or the wrong marker; a file that ends before its data is described,
// with that fault named. `name` is the file's name, for the use it stands
// for (a .FCE face, a COMPOSER.00n band): a picture that does not fit it is
// warned about.
std::string describeImageFile(std::span<const std::uint8_t> file, const std::filesystem::path& name = {});

}  // namespace vren::image_tool
