#include "image_data_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/files/image_file.h"
#include "platform/picture/image_layout.h"
#include "tool_error.h"

namespace vren::image_tool {

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) throw ToolError(file.string() + ": is a directory");
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ToolError(file.string() + ": cannot open for reading: " + std::strerror(errno));
    try {
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.bad()) return bytes;
    } catch (const std::exception&) {
        // a read error, reported below
    }
    throw ToolError(file.string() + ": cannot read");
}

void writeFileBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::filesystem::path part = file;
    part += ".part";
    {
        errno = 0;
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) throw ToolError(file.string() + ": cannot write: " + std::strerror(errno));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            throw ToolError(file.string() + ": cannot write");
        }
    }
    std::error_code error;
    std::filesystem::rename(part, file, error);
    if (error) throw ToolError(file.string() + ": cannot write: " + error.message());
}

ImageFileHeader checkedImageFileHeader(std::span<const std::uint8_t> file) {
    const auto header = readImageFileHeader(file);
    if (!header) {
        throw ToolError("only " + std::to_string(file.size()) + " bytes, shorter than the 7-byte header");
    }
    if (header->marker != kImageFileMarker) {
        char marker[5];
        std::snprintf(marker, sizeof marker, "0x%02X", header->marker);
        throw ToolError(std::string("not an image data file: it starts with ") + marker + ", not 0xFD");
    }
    return *header;
}

std::span<const std::uint8_t> imageFileData(std::span<const std::uint8_t> file) {
    const ImageFileHeader header = checkedImageFileHeader(file);
    const std::size_t available = file.size() - kImageFileHeaderBytes;
    if (available < header.length) {
        throw ToolError("the header promises " + std::to_string(header.length) + " data bytes, the file holds " +
                        std::to_string(available));
    }
    return file.subspan(kImageFileHeaderBytes, header.length);
}

}  // namespace vren::image_tool
