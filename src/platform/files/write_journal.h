// The side record of an in-place write: which file (device and file
// number), where (offset), the file's length before and after, the range's
// bytes as they were and the new bytes, closed by a checksum. It is written
// and flushed beside the file before the file's first byte changes and
// removed once the new bytes are on the disk, so a journal that is found
// whole belongs to a write that a kill cut off.
//
// The next opener for writing finishes that write only over the bytes it
// was written against: the same file, a length between the old and the new
// one, and every byte of the range either as it was or as it is to be (a
// write cut off part way). A file that another program has changed since
// (a record appended or written in place over the range) keeps its bytes
// and the journal is dropped; so is a journal that is not whole (cut off
// itself, before the file was touched), or of an earlier layout.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/host_calls.h"

namespace vren {

struct JournalEntry {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t offset = 0;
    std::uint64_t oldLength = 0;  // the file's length before the write
    std::uint64_t newLength = 0;  // and after it
    std::string oldBytes;         // the range before, zero bytes past the old end
    std::string bytes;            // the range after; as long as oldBytes
};

// ".VREN-OUT.DAT.vren-journal" beside `target`, the file itself (links followed).
std::filesystem::path journalPath(const std::filesystem::path& target);

std::string encodeJournal(const JournalEntry& entry);
// Nothing for bytes that are not one whole journal.
std::optional<JournalEntry> decodeJournal(std::string_view bytes);

// Whether the file (status `st`, `now` the bytes of the entry's range as the
// file holds them, fewer where it ends) still holds what the entry was
// written against, or part of what it writes.
bool journalFits(const JournalEntry& entry, const host::FileStatus& st, std::string_view now);

// What a journal beside an open file calls for.
enum class JournalCall { none, finish, drop };
// Reads the journal beside `file` (status `st`) and judges it; nothing
// changes. 0 or the errno; `entry` is the journal to finish.
int judgeJournal(const host::Handle& file, const host::FileStatus& st, const std::filesystem::path& journal,
                 JournalCall& call, JournalEntry& entry);

// Writes and flushes the journal with the file's mode bits, so whoever may
// write the file may also finish it; 0 or the errno (nothing is left then).
int writeJournal(const std::filesystem::path& journal, const JournalEntry& entry, std::uint32_t fileMode);
// Removes the journal and flushes its folder; 0 or the errno.
int removeJournal(const std::filesystem::path& journal);
// Finishes the write a journal beside the open `file` records, or drops a
// journal that does not fit the file (`dropped`); removes it either way.
// 0 when there is none or it is settled, else the errno.
int settleJournal(const host::Handle& file, const host::FileStatus& st, const std::filesystem::path& journal,
                  bool& dropped);

}  // namespace vren
