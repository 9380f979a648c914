// Where the composer can show a picture of a given size: the four backdrop
// bands at their places, a glyph of the font, the writer's and the
// addressee's face. The composer draws every picture unclipped and stops the
// run when one reaches past the screen, so a file that fits none of the uses
// it is meant for is a fault that shows only when a player starts a reply.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vren::image_tool {

enum class PictureUse { band1, band2, band3, band4, glyph, writerFace, addresseeFace };

// The bytes a width x height picture takes, counted without overflow.
std::uint64_t pictureBytes(std::uint64_t width, std::uint64_t height);

// Whether a picture of this size can be used there.
bool fitsUse(PictureUse use, int width, int height);
// The uses a picture of this size fits, in the order of the enum.
std::vector<PictureUse> usesFitted(int width, int height);
// "backdrop band 2 (from row 91)", "glyph", "writer's face", "addressee's face".
std::string useName(PictureUse use);

// The use a file's name stands for: COMPOSER.001 to COMPOSER.004 a band,
// a name ending .FCE (in any case) the faces, taken as the addressee's, the
// narrower place. Nothing for any other name.
std::optional<PictureUse> useOfFileName(const std::filesystem::path& file);

// The warning for a picture of this size written to `file`, or "" when it
// fits what the name says (or, for another name, any use at all).
std::string useWarning(const std::filesystem::path& file, int width, int height);

}  // namespace vren::image_tool
