// How replace() changes a record file: the choice between the ways, as a
// pure decision that tests can walk through (the ways themselves are in
// record_replace.cpp, whose top says why).
#pragma once

#include <cstdint>

namespace vren {

// What the choice depends on, read from the open file and its folder.
struct ReplaceFacts {
    bool singleLink = true;        // no other hard link shares the file
    bool ownerKept = true;         // a new file can take the file's owner and group
    bool plainAttributes = true;   // no extended attributes (ACLs, labels) to lose
    bool folderWritable = true;    // files can be made and removed beside it
    std::uint64_t sizeBytes = 0;   // now
    std::uint64_t newEndBytes = 0; // after the write, at least sizeBytes
};

enum class ReplaceWay {
    renameTemporary,  // a new whole file, flushed and renamed over the old
    journalInPlace,   // in place, after a side record of the new bytes
    inPlace,          // in place, the space made first (no side record possible)
};

// Files up to this size go through a temporary file where that keeps
// everything: the copy is cheap, and the file is never half written.
inline constexpr std::uint64_t kRenameLimitBytes = 64 * 1024;

ReplaceWay chooseReplaceWay(const ReplaceFacts& facts);

}  // namespace vren
