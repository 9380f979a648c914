// Readable text sources of the game system's record files, turned into the
// bytes the composer reads. Sources are UTF-8; every character must exist in
// the PC character set. Lines that are empty or start with "#" are comments.
//
// Configuration source: one record per line, the kind letter followed
// directly by the text (text position 1 is the line's second character), at
// most 79 characters, padded with blanks to 80 bytes a record.
//
// Hand-over source: "name = value" lines setting the fields packetFileName,
// gameName, fieldTwo, messageText and boardC; "name += value" appends. A value
// is taken without surrounding blanks, or verbatim between double quotes.
// "bodyLine = value" adds a message line of 70 characters; "{body}" in
// messageText stands for the body lines run together, trailing blanks
// removed, as the composer writes a message. Unset bytes are blanks.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vren::records {

// A fault in a source: the line it is on (from 1) and what is wrong.
struct SourceError : std::runtime_error {
    SourceError(int line, const std::string& what) : std::runtime_error(what), line(line) {}
    int line;
};

std::string configFileBytes(std::string_view source);
std::string handoverRecordBytes(std::string_view source);

}  // namespace vren::records
