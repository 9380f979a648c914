// Reading a file whole for vren-records, within bounds: a device, a FIFO or
// a folder, and a file larger than any record file of the game system (or
// any text source of one), are refused before a byte is read, so that
// /dev/zero or a large sparse file costs nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vren::records {

// 64 MiB: 838,860 configuration records, far more than a game system keeps.
inline constexpr std::uintmax_t kLargestRecordFileBytes = 64u << 20;
// A dump's text is at most a few times the bytes it stands for.
inline constexpr std::uintmax_t kLargestSourceBytes = 4 * kLargestRecordFileBytes;

// The bytes of the regular file `file` (a link is followed) of at most
// `largestBytes`; throws image_tool::ToolError naming the file and the reason.
std::string readBounded(const std::filesystem::path& file, std::uintmax_t largestBytes);

}  // namespace vren::records
