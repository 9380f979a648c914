// The work of each vren-image subcommand, from file names to files written.
// Each throws ToolError (its text names the file) when it cannot do its work.
#pragma once

#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>

#include "png_conversion.h"

namespace vren::image_tool {

struct EncodeRequest {
    std::filesystem::path png;
    std::filesystem::path imageFile;
    std::optional<CropRect> crop;
    ColourMatch match = ColourMatch::exact;
};

// `notes` receives a warning when the picture does not fit the use the
// target's name stands for (see picture_uses.h).
void encodeCommand(const EncodeRequest& request, std::ostream& notes = std::cerr);
// `notes` receives remarks that are no faults (data beyond the image).
void decodeCommand(const std::filesystem::path& imageFile, const std::filesystem::path& png, std::ostream& notes);
void fontCommand(const std::filesystem::path& sheet, const std::filesystem::path& fontFile);
void sheetCommand(const std::filesystem::path& fontFile, const std::filesystem::path& sheet, std::ostream& notes);
void infoCommand(const std::filesystem::path& file, std::ostream& out);

}  // namespace vren::image_tool
