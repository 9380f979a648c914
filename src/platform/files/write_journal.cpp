#include "platform/files/write_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_io.h"

namespace vren {
namespace {

constexpr std::string_view kMagic = "VRENJRN1";
constexpr std::size_t kWordBytes = 8;
constexpr std::size_t kFixedBytes = kMagic.size() + 4 * kWordBytes;  // magic, device, inode, offset, size
constexpr std::int64_t kLargestJournalBytes = 1 << 20;

void putWord(std::string& out, std::uint64_t value) {
    for (std::size_t i = 0; i < kWordBytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t getWord(std::string_view in, std::size_t at) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < kWordBytes; ++i) value |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
    return value;
}

std::uint64_t checksum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
    for (unsigned char ch : bytes) hash = (hash ^ ch) * 1099511628211ull;
    return hash;
}

}  // namespace

std::filesystem::path journalPath(const std::filesystem::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".vren-journal");
}

std::string encodeJournal(const JournalEntry& entry) {
    std::string out(kMagic);
    putWord(out, entry.device);
    putWord(out, entry.inode);
    putWord(out, entry.offset);
    putWord(out, entry.bytes.size());
    out += entry.bytes;
    putWord(out, checksum(out));
    return out;
}

std::optional<JournalEntry> decodeJournal(std::string_view bytes) {
    if (bytes.size() < kFixedBytes + kWordBytes || !bytes.starts_with(kMagic)) return std::nullopt;
    const std::uint64_t size = getWord(bytes, kMagic.size() + 3 * kWordBytes);
    if (size != bytes.size() - kFixedBytes - kWordBytes) return std::nullopt;
    const std::string_view body = bytes.substr(0, bytes.size() - kWordBytes);
    if (getWord(bytes, body.size()) != checksum(body)) return std::nullopt;
    return JournalEntry{getWord(bytes, kMagic.size()), getWord(bytes, kMagic.size() + kWordBytes),
                        getWord(bytes, kMagic.size() + 2 * kWordBytes), std::string(body.substr(kFixedBytes))};
}

int writeJournal(const std::filesystem::path& journal, const JournalEntry& entry, mode_t fileMode) {
    const int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    int error = writeAll(fd, encodeJournal(entry), 0);
    if (error == 0 && ::fchmod(fd, (fileMode & 0666) | 0600) != 0) error = errno;
    if (error == 0 && ::fdatasync(fd) != 0) error = errno;
    ::close(fd);
    if (error != 0) {
        ::unlink(journal.c_str());
        return error;
    }
    syncFolder(journal.parent_path());
    return 0;
}

int removeJournal(const std::filesystem::path& journal) {
    if (::unlink(journal.c_str()) != 0) return errno == ENOENT ? 0 : errno;
    syncFolder(journal.parent_path());
    return 0;
}

int finishJournal(int fd, const struct stat& st, const std::filesystem::path& journal) {
    const int in = openForReading(journal);
    if (in < 0) return errno == ENOENT ? 0 : errno;
    struct stat js {};
    std::string bytes;
    int error = ::fstat(in, &js) != 0 ? errno : 0;
    if (error == 0 && S_ISREG(js.st_mode) && js.st_size <= kLargestJournalBytes) {
        bytes.resize(static_cast<std::size_t>(js.st_size));
        const std::int64_t got = readAll(in, bytes.data(), bytes.size(), 0);
        if (got < 0) error = errno;
        else bytes.resize(static_cast<std::size_t>(got));
    }
    ::close(in);
    if (error != 0) return error;
    const auto entry = decodeJournal(bytes);
    if (entry && entry->device == st.st_dev && entry->inode == st.st_ino) {
        if ((error = writeAll(fd, entry->bytes, entry->offset)) != 0) return error;
        if (::fdatasync(fd) != 0) return errno;
    }
    return removeJournal(journal);
}

}  // namespace vren
