// The side record of an in-place write: which file (device and inode), where
// (offset) and the new bytes, closed by a checksum. It is written and flushed
// beside the file before the file's first byte changes and removed once the
// new bytes are on the disk, so a journal that is found whole belongs to a
// write that a kill cut off, and the next opener for writing completes it. A
// journal that is not whole was cut off itself, before the file was touched,
// and is dropped.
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
    std::string bytes;
};

// ".VREN-OUT.DAT.vren-journal" beside `target`, the file itself (links followed).
std::filesystem::path journalPath(const std::filesystem::path& target);

std::string encodeJournal(const JournalEntry& entry);
// Nothing for bytes that are not one whole journal.
std::optional<JournalEntry> decodeJournal(std::string_view bytes);

// Writes and flushes the journal with the file's mode bits, so whoever may
// write the file may also finish it; 0 or the errno (nothing is left then).
int writeJournal(const std::filesystem::path& journal, const JournalEntry& entry, std::uint32_t fileMode);
// Removes the journal and flushes its folder; 0 or the errno.
int removeJournal(const std::filesystem::path& journal);
// Completes the write a journal beside the open `file` (status `st`) records
// and removes it; 0 when there is none or it is done, else the errno.
int finishJournal(const host::Handle& file, const host::FileStatus& st, const std::filesystem::path& journal);

}  // namespace vren
