#include "platform/files/write_journal.h"

#include <cerrno>

namespace vren {
namespace {

constexpr std::string_view kMagic = "VRENJRN1";
constexpr std::size_t kWordBytes = 8;
constexpr std::size_t kFixedBytes = kMagic.size() + 4 * kWordBytes;  // magic, device, inode, offset, size
constexpr std::uint64_t kLargestJournalBytes = 1 << 20;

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

int writeJournal(const std::filesystem::path& journal, const JournalEntry& entry, std::uint32_t fileMode) {
    host::Handle out;
    if (const int error = host::createPrivateFile(journal, out)) return error;
    int error = host::writeAt(out, encodeJournal(entry), 0);
    if (error == 0) error = host::setMode(out, (fileMode & 0666) | 0600);
    if (error == 0) error = host::flushData(out);
    out.close();
    if (error != 0) {
        host::removeFile(journal);
        return error;
    }
    host::syncFolder(journal.parent_path());
    return 0;
}

int removeJournal(const std::filesystem::path& journal) {
    if (const int error = host::removeFile(journal)) return error == ENOENT ? 0 : error;
    host::syncFolder(journal.parent_path());
    return 0;
}

int finishJournal(const host::Handle& file, const host::FileStatus& st, const std::filesystem::path& journal) {
    std::string bytes;
    {
        host::Handle in;
        if (const int error = host::openForReading(journal, in)) return error == ENOENT ? 0 : error;
        host::FileStatus js;
        if (const int error = host::status(in, js)) return error;
        if (js.kind == host::FileKind::regular && js.size <= kLargestJournalBytes) {
            bytes.resize(static_cast<std::size_t>(js.size));
            std::size_t got = 0;
            if (const int error = host::readAt(in, bytes, 0, got)) return error;
            bytes.resize(got);
        }
    }
    const auto entry = decodeJournal(bytes);
    if (entry && entry->device == st.device && entry->inode == st.fileNumber) {
        if (const int error = host::writeAt(file, entry->bytes, entry->offset)) return error;
        if (const int error = host::flushData(file)) return error;
    }
    return removeJournal(journal);
}

}  // namespace vren
