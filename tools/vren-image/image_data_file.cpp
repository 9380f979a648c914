/*
 * Moves whole files in and out of memory and puts into words why an image data file is refused.
 * imageFileRefusal makes the decision; imageFileFault turns it into text. checkedImageFileHeader
 * stops at an unusable header, while imageFileData also refuses a file that ends before its data.
 * The span that imageFileData returns is a view of the caller's bytes, so those must outlive it.
 */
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
    // A directory is tested for separately, since some platforms let a stream open one and fail at
    // the first read. The error code keeps a missing file from throwing here; the open below
    // reports it.
    if (std::filesystem::is_directory(file, error)) throw ToolError(file.string() + ": is a directory");
    // Cleared so that a failure is not explained by an error left from an earlier call.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ToolError(file.string() + ": cannot open for reading" + systemReason());
    try {
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.bad()) return bytes;
    } catch (const std::exception&) {
        // a read error, reported below
    }
    throw ToolError(file.string() + ": cannot read" + systemReason());
}

void writeFileBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::filesystem::path part = file;
    // Appends to the whole name, so CHARS.SET is written as CHARS.SET.part in the same folder and
    // the rename need not cross volumes.
    part += ".part";
    {
        errno = 0;
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) throw ToolError(file.string() + ": cannot write" + systemReason());
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk shows in the stream's state; the destructor
        // would drop that error silently.
        out.close();
        if (!out) {
            // Saved first, because removing the part file may change errno.
            const int error = errno;
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            throw ToolError(file.string() + ": cannot write" + systemReason(error));
        }
    }
    std::error_code error;
    // Replaces an existing file of that name, and runs once the stream is closed.
    std::filesystem::rename(part, file, error);
    if (error) throw ToolError(file.string() + ": cannot write: " + error.message());
}

std::string imageFileFault(std::span<const std::uint8_t> file, std::size_t room) {
    const ImageRefusal refusal = imageFileRefusal(file, room);
    if (refusal == ImageRefusal::none) return "";
    if (refusal == ImageRefusal::shorterThanHeader) {
        return "only " + std::to_string(file.size()) + " bytes, shorter than the 7-byte header";
    }
    const ImageFileHeader header = *readImageFileHeader(file);
    if (refusal == ImageRefusal::unmarked) {
        char marker[5];
        std::snprintf(marker, sizeof marker, "0x%02X", header.marker);
        return std::string("not an image data file: it starts with ") + marker + ", not 0xFD";
    }
    if (refusal == ImageRefusal::largerThanRoom) {
        return "its " + std::to_string(header.length) + " data bytes are more than the " + std::to_string(room) +
               " its array holds";
    }
    // The remaining refusal is an early end, so the subtraction stays above zero: a length of 100
    // in a file of 105 bytes gives 7 + 100 - 105 = 2 missing.
    const std::size_t missing = kImageFileHeaderBytes + std::size_t{header.length} - file.size();
    return "the file ends " + std::to_string(missing) + (missing == 1 ? " byte" : " bytes") + " before its data does";
}

ImageFileHeader checkedImageFileHeader(std::span<const std::uint8_t> file) {
    // SIZE_MAX as the room rules out a refusal for size. A file cut short in its data passes, so
    // that its header can still be described.
    const ImageRefusal refusal = imageFileRefusal(file, SIZE_MAX);
    if (refusal == ImageRefusal::shorterThanHeader || refusal == ImageRefusal::unmarked) {
        throw ToolError(imageFileFault(file));
    }
    return *readImageFileHeader(file);
}

std::span<const std::uint8_t> imageFileData(std::span<const std::uint8_t> file) {
    const ImageFileHeader header = checkedImageFileHeader(file);
    if (imageFileRefusal(file, SIZE_MAX) != ImageRefusal::none) throw ToolError(imageFileFault(file, SIZE_MAX));
    return file.subspan(kImageFileHeaderBytes, header.length);
}

}  // namespace vren::image_tool
