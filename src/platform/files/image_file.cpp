// Image data files: the header's bytes in and out, and loading a file in one
// read of at most the header and the caller's bytes; the `length` data bytes
// the header names then go into the caller's bytes. Bytes past the caller's
// room are never read, so a file with a huge tail costs no more than its
// array.
#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "platform/files/file_io.h"
#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/files/image_file.h"
#include "platform/little_endian.h"
#include "platform/run_end.h"

namespace vren {
namespace {

bool directoryExists(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir.empty() ? "." : dir, ec);
}

}  // namespace

std::vector<std::uint8_t> imageFileBytes(std::span<const std::uint8_t> data) {
    // The header's length word cannot say more than 65,535 bytes.
    if (data.size() > 0xFFFF) throw std::length_error("image data of more than 65535 bytes");
    std::vector<std::uint8_t> out{kImageFileMarker};
    putWord(out, 0);  // segment and offset: where the writing program kept it; unused
    putWord(out, 0);
    putWord(out, static_cast<std::uint16_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::optional<ImageFileHeader> readImageFileHeader(std::span<const std::uint8_t> file) {
    if (file.size() < kImageFileHeaderBytes) return std::nullopt;
    return ImageFileHeader{file[0], wordAt(file, 1), wordAt(file, 3), wordAt(file, 5)};
}

ImageRefusal imageFileRefusal(std::span<const std::uint8_t> file, std::size_t room) {
    const auto header = readImageFileHeader(file);
    if (!header) return ImageRefusal::shorterThanHeader;
    if (header->marker != kImageFileMarker) return ImageRefusal::unmarked;
    if (header->length > room) return ImageRefusal::largerThanRoom;
    if (file.size() - kImageFileHeaderBytes < header->length) return ImageRefusal::endsBeforeData;
    return ImageRefusal::none;
}

void Files::loadImageFile(std::string_view dosPath, std::span<std::uint8_t> into, std::string_view note,
                          FailingOperation where) {
    closeAllFiles();
    FileName name = locate(dosPath, where);
    if (!note.empty()) name.note = name.note.empty() ? std::string(note) : std::string(note) + ", " + name.note;
    const auto stop = [&](std::string text) { failureStop(std::move(text), name.describe(), where); };
    host::Handle file;  // closed on every way out, a failure stop included
    if (const int error = host::openForReading(name.host, file)) {
        if (error == ENOENT && directoryExists(name.host.parent_path())) stop("File not found");
        stop(failureText(error));
    }
    host::FileStatus st;
    if (const int error = host::status(file, st)) stop(failureText(error));
    if (st.kind != host::FileKind::regular) stop(failureText(wrongKindError(st.kind)));

    // Read into a copy first: a refused file leaves the bytes as they were.
    std::string bytes(std::min<std::uint64_t>(st.size, kImageFileHeaderBytes + into.size()), '\0');
    std::size_t got = 0;
    if (const int error = host::readAt(file, bytes, 0, got)) stop(failureText(error));
    const auto read = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), got);
    if (imageFileRefusal(read, into.size()) != ImageRefusal::none) stop("Bad file mode");
    const auto data = read.subspan(kImageFileHeaderBytes, readImageFileHeader(read)->length);
    std::copy(data.begin(), data.end(), into.begin());
}

}  // namespace vren
