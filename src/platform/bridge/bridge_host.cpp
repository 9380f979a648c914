// The bridge's file calls that every system has: whether a folder lies
// inside the drive, and a folder made absolute. The exchange file's own
// calls are in posix/ and windows/: each opens the file once, never
// through a link, since a link would point the bridge's writes at a file
// outside the drive.
#include "platform/bridge/bridge_host.h"

namespace vren {

bool folderInside(const std::filesystem::path& root, const std::filesystem::path& folder) {
    std::error_code ec;
    const auto realRoot = std::filesystem::canonical(root, ec);
    if (ec) return false;
    const auto realFolder = std::filesystem::canonical(folder, ec);
    if (ec || !std::filesystem::is_directory(realFolder, ec)) return false;
    const auto relative = realFolder.lexically_relative(realRoot);
    return !relative.empty() && *relative.begin() != "..";
}

std::optional<std::filesystem::path> absoluteFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    if (ec || !folderInside(absolute, absolute)) return std::nullopt;
    return absolute.lexically_normal();
}

}  // namespace vren
