/*
 * Keeps a side record on disk for one write in progress, and uses it later to complete that write
 * or discard it. The writing side encodes the range's old and new bytes with a checksum and
 * flushes them before its caller touches the record file. The opening side reads that back, judges
 * it against the file's identity, length and present bytes, then replays the new bytes or drops
 * the record. Functions that touch the disk return 0 or an errno value.
 */
#include "platform/files/write_journal.h"

#include <cerrno>

#include "platform/fnv1a.h"

namespace vren {
namespace {

constexpr std::string_view kMagic = "VRENJRN2";
constexpr std::size_t kWordBytes = 8;
constexpr std::size_t kWords = 6;  // device, inode, offset, old length, new length, range size
constexpr std::size_t kFixedBytes = kMagic.size() + kWords * kWordBytes;
// Both copies of the range count towards this, so one write can cover just under 32 MiB.
constexpr std::uint64_t kLargestJournalBytes = 64 << 20;

void putWord(std::string& out, std::uint64_t value) {
    for (std::size_t i = 0; i < kWordBytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t getWord(std::string_view in, std::size_t word) {
    const std::size_t at = kMagic.size() + word * kWordBytes;
    std::uint64_t value = 0;
    // Without the unsigned cast, a byte of 0x80 or more would sign-extend where char is signed and
    // spoil the higher bits.
    for (std::size_t i = 0; i < kWordBytes; ++i) value |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
    return value;
}

std::uint64_t checksum(std::string_view bytes) { return fnv1a64(bytes); }

// The whole journal file, or nothing when there is none; 0 or the errno.
int readJournal(const std::filesystem::path& journal, std::optional<std::string>& into) {
    host::Handle in;
    if (const int error = host::openForReading(journal, in)) return error == ENOENT ? 0 : error;
    // From here on the journal exists: an empty or partial string leads to a drop, while no value
    // means there was nothing to settle.
    into.emplace();
    host::FileStatus js;
    if (const int error = host::status(in, js)) return error;
    if (js.kind != host::FileKind::regular || js.size > kLargestJournalBytes) return 0;  // read as not whole
    into->resize(static_cast<std::size_t>(js.size));
    std::size_t got = 0;
    if (const int error = host::readAt(in, *into, 0, got)) return error;
    into->resize(got);
    return 0;
}

}  // namespace

std::filesystem::path journalPath(const std::filesystem::path& target) {
    // Seven letters follow the mark, so the sweep in record_replace.cpp, which expects exactly six
    // there, passes this name by.
    return target.parent_path() / ("." + target.filename().string() + ".vren-journal");
}

// Only one range size is stored, so oldBytes must be as long as bytes. A 100-byte range gives 56 +
// 200 + 8 = 264 bytes.
std::string encodeJournal(const JournalEntry& entry) {
    std::string out(kMagic);
    for (const std::uint64_t word : {entry.device, entry.inode, entry.offset, entry.oldLength, entry.newLength,
                                     std::uint64_t{entry.bytes.size()}}) {
        putWord(out, word);
    }
    out += entry.oldBytes;
    out += entry.bytes;
    putWord(out, checksum(out));
    return out;
}

std::optional<JournalEntry> decodeJournal(std::string_view bytes) {
    if (bytes.size() < kFixedBytes + kWordBytes || !bytes.starts_with(kMagic)) return std::nullopt;
    const std::uint64_t size = getWord(bytes, 5);
    // The first test keeps the doubling from wrapping: a size of 2^63 would double to 0 and match
    // a 64-byte journal.
    if (size > bytes.size() || 2 * size != bytes.size() - kFixedBytes - kWordBytes) return std::nullopt;
    const std::string_view body = bytes.substr(0, bytes.size() - kWordBytes);
    std::uint64_t stored = 0;
    for (std::size_t i = 0; i < kWordBytes; ++i) {
        stored |= std::uint64_t{static_cast<unsigned char>(bytes[body.size() + i])} << (8 * i);
    }
    if (stored != checksum(body)) return std::nullopt;
    const auto n = static_cast<std::size_t>(size);
    return JournalEntry{getWord(bytes, 0), getWord(bytes, 1), getWord(bytes, 2), getWord(bytes, 3),
                        getWord(bytes, 4), std::string(body.substr(kFixedBytes, n)),
                        std::string(body.substr(kFixedBytes + n, n))};
}

bool journalFits(const JournalEntry& entry, const host::FileStatus& st, std::string_view now) {
    if (entry.device != st.device || entry.inode != st.fileNumber) return false;
    if (st.size < std::min(entry.oldLength, entry.newLength) || st.size > std::max(entry.oldLength, entry.newLength)) {
        return false;
    }
    // A cut write may leave any mix, so each byte is judged alone: with old AAAA and new BBBB,
    // BBAA fits and BBCA does not. Bytes past the end count as zero, which is how the writer pads
    // the old bytes.
    for (std::size_t i = 0; i < entry.bytes.size(); ++i) {
        const char held = i < now.size() ? now[i] : '\0';
        if (held != entry.oldBytes[i] && held != entry.bytes[i]) return false;
    }
    return true;
}

int judgeJournal(const host::Handle& file, const host::FileStatus& st, const std::filesystem::path& journal,
                 JournalCall& call, JournalEntry& entry) {
    call = JournalCall::none;
    std::optional<std::string> bytes;
    if (const int error = readJournal(journal, bytes)) return error;
    if (!bytes) return 0;
    // Whatever fails to decode or fit stays a drop. The call means something only when 0 is
    // returned.
    call = JournalCall::drop;
    auto decoded = decodeJournal(*bytes);
    if (!decoded) return 0;
    std::string now(decoded->bytes.size(), '\0');
    std::size_t got = 0;
    if (const int error = host::readAt(file, now, decoded->offset, got)) return error;
    now.resize(got);
    if (!journalFits(*decoded, st, now)) return 0;
    entry = std::move(*decoded);
    call = JournalCall::finish;
    return 0;
}

int writeJournal(const std::filesystem::path& journal, const JournalEntry& entry, std::uint32_t fileMode) {
    const std::string bytes = encodeJournal(entry);
    // One that the next opener would not read would be dropped, not finished.
    if (bytes.size() > kLargestJournalBytes) return EFBIG;
    host::Handle out;
    if (const int error = host::createPrivateFile(journal, out)) return error;
    int error = host::writeAt(out, bytes, 0);
    // The owner's write bit is always set, so 0444 becomes 0644; on Windows this avoids the
    // read-only attribute, which would block deletion.
    if (error == 0) error = host::setMode(out, (fileMode & 0666) | 0600);
    if (error == 0) error = host::flushData(out);
    out.close();
    if (error != 0) {
        host::removeFile(journal);
        return error;
    }
    // The name must be durable too, or a power cut could leave a torn record with no journal
    // beside it.
    host::syncFolder(journal.parent_path());
    return 0;
}

int removeJournal(const std::filesystem::path& journal) {
    if (const int error = host::removeFile(journal)) return error == ENOENT ? 0 : error;
    host::syncFolder(journal.parent_path());
    return 0;
}

int settleJournal(const host::Handle& file, const host::FileStatus& st, const std::filesystem::path& journal,
                  bool& dropped) {
    JournalCall call = JournalCall::none;
    JournalEntry entry;
    dropped = false;
    if (const int error = judgeJournal(file, st, journal, call, entry)) return error;
    if (call == JournalCall::none) return 0;
    if (call == JournalCall::finish) {
        // Replaying is repeatable: if this is cut off as well, the journal is still there and the
        // bytes still fit it.
        if (const int error = host::writeAt(file, entry.bytes, entry.offset)) return error;
        if (entry.newLength < st.size) {
            if (const int error = host::setLength(file, entry.newLength)) return error;
        }
        // The flush must come before the removal, since until then the journal holds the only
        // durable copy of the new bytes.
        if (const int error = host::flushData(file)) return error;
    }
    dropped = call == JournalCall::drop;
    return removeJournal(journal);
}

}  // namespace vren
