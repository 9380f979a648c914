/*
 * Refuses a file by its type and stated size before opening it, then reads it in one call and
 * measures what really arrived, so that a file that grew past the bound in between is still
 * refused; each refusal is a ToolError that begins with the path.
 */
#include "bounded_read.h"

#include <fstream>

#include "vren-image/tool_error.h"

namespace vren::records {

std::string readBounded(const std::filesystem::path& file, std::uintmax_t largestBytes) {
    const auto refuse = [&](const std::string& why) { return image_tool::ToolError(file.string() + ": " + why); };
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // A missing file may come back without an error code, so the reason is supplied here then.
    if (ec || !std::filesystem::exists(status)) {
        throw refuse("cannot open for reading: " + (ec ? ec.message() : std::string("No such file or directory")));
    }
    if (!std::filesystem::is_regular_file(status)) throw refuse("not a regular file (a folder, a FIFO or a device)");
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    const auto tooLarge = [&] {
        return refuse("larger than any record file (" + std::to_string(largestBytes >> 20) + " MiB); not read");
    };
    if (ec) throw refuse(ec.message());
    if (size > largestBytes) throw tooLarge();
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) throw refuse("cannot be read");
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');  // one more: whether it grew since
    // A file that did not grow ends one byte short, which sets eofbit and failbit; badbit alone
    // means a read error.
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) throw refuse("cannot be read");
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > largestBytes) throw tooLarge();
    return bytes;
}

}  // namespace vren::records
