// How replace() changes a record file: the choice between the ways, as a
// pure decision that tests can walk through (the ways themselves are in
// record_replace.cpp, whose top says why).
#pragma once

#include <cstdint>

namespace vren {

// What the choice depends on, read from the open file's folder.
struct ReplaceFacts {
    bool folderWritable = true;  // files can be made and removed beside it
};

enum class ReplaceWay {
    journalInPlace,  // in place, after a side record of the new bytes
    inPlace,         // in place, the space made first (no side record possible)
};

ReplaceWay chooseReplaceWay(const ReplaceFacts& facts);

}  // namespace vren
