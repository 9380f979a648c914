// The bridge's file calls that every system has: the exchange file read
// whole, rewritten in place, and whether a folder lies inside the drive.
// The exchange file is never a link: the DOS side cannot make one, and a
// link would point the bridge's writes at a file outside the drive.
#include "platform/bridge/bridge_host.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vren {

std::optional<ExchangeFile> readExchangeFile(const std::filesystem::path& file, std::size_t limit_bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) return std::nullopt;
    const auto written = std::filesystem::last_write_time(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    ExchangeFile read;
    read.bytes.resize(limit_bytes + 1);
    in.read(read.bytes.data(), static_cast<std::streamsize>(read.bytes.size()));
    read.bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (!ec) {
        const auto age = std::filesystem::file_time_type::clock::now() - written;
        read.age = std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(age));
    }
    return read;
}

bool rewriteInPlace(const std::filesystem::path& file, std::size_t offset, std::string_view bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) return false;
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);  // never creates, never truncates
    if (!out) return false;
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return static_cast<bool>(out);
}

bool folderInside(const std::filesystem::path& root, const std::filesystem::path& folder) {
    std::error_code ec;
    const auto realRoot = std::filesystem::canonical(root, ec);
    if (ec) return false;
    const auto realFolder = std::filesystem::canonical(folder, ec);
    if (ec || !std::filesystem::is_directory(realFolder, ec)) return false;
    const auto relative = realFolder.lexically_relative(realRoot);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace vren
