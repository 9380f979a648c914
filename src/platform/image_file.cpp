// Image data files: the 7 header bytes, then exactly the `length` data bytes
// the header names, straight into the array. Bytes after them are never
// read, so a file with a huge tail costs no more than its data.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/image_array.h"
#include "platform/image_layout.h"
#include "platform/run_end.h"

namespace vren {
namespace {

bool directoryExists(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir.empty() ? "." : dir, ec);
}

// Closes the file on every way out, a failure stop included.
struct ClosingFd {
    int fd;
    ~ClosingFd() { ::close(fd); }
};

}  // namespace

void Files::loadImageFile(std::string_view dosPath, ImageArray& array, std::string_view note,
                          std::source_location where) {
    closeAllFiles();
    FileName name = locate(dosPath, where);
    if (!note.empty()) name.note = name.note.empty() ? std::string(note) : std::string(note) + ", " + name.note;
    const auto stop = [&](std::string text) { failureStop(std::move(text), name.describe(), where); };
    const int fd = openForReading(name.host);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT && directoryExists(name.host.parent_path())) stop("File not found");
        stop(failureText(error));
    }
    const ClosingFd closing{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) stop(failureText(errno));
    if (!S_ISREG(st.st_mode)) stop(failureText(wrongKindError(st.st_mode)));

    std::array<char, kImageFileHeaderBytes> headerBytes{};
    const std::int64_t got = readAll(fd, headerBytes.data(), headerBytes.size(), 0);
    if (got < 0) stop(failureText(errno));
    const auto header = readImageFileHeader(
        std::span(reinterpret_cast<const std::uint8_t*>(headerBytes.data()), static_cast<std::size_t>(got)));
    if (!header || header->marker != kImageFileMarker || header->length > array.sizeBytes()) stop("Bad file mode");

    // Read into a copy first: a short file leaves the array as it was.
    std::string data(header->length, '\0');
    const std::int64_t dataGot = readAll(fd, data.data(), data.size(), kImageFileHeaderBytes);
    if (dataGot < 0) stop(failureText(errno));
    if (static_cast<std::size_t>(dataGot) != data.size()) stop("Bad file mode");
    std::copy(data.begin(), data.end(), array.bytes().begin());
}

}  // namespace vren
