// `vren-records player`: one player of the directory in VREN-CFG.DAT added,
// renamed or marked deleted, in one write under the file's lock, as the
// composer's player directory does it: so that an operator beside running
// composers needs no dump, edit and write back, and loses nobody's player.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vren::records {

enum class PlayerChange { add, rename, remove };

// Adds NAME as a new last record, or renames / marks deleted the first
// listed player called `name` (in capitals, as the directory stores names).
// Returns the line that says what was done; throws image_tool::ToolError
// with one line when the name is unusable, already listed (add) or not
// listed (rename, remove), or the file cannot be written.
std::string changePlayer(const std::filesystem::path& file, PlayerChange change, std::string_view name,
                         std::string_view newName = {});

}  // namespace vren::records
