// The configuration file \VREN\VREN-CFG.DAT as text, one 80-byte record a
// line: the kind letter, then the record's text from position 1 (at most 79
// characters, padded with blanks).
//
// Text the composer would misread is refused: a kind that is not a capital
// letter, and a ":" in the player name of an own-player ("A") or directory
// ("R") record, which would split the fields of a message. Such bytes are
// taken only as explicit escapes ("\x61" for a kind "a", "\x3A" for a colon
// in a name), and the dump writes them so, so that a dump of any file reads
// back to the same bytes.
#pragma once

#include <string>
#include <string_view>

namespace vren::records {

// The file's bytes; throws SourceFaults with every fault of the source.
std::string configFileBytes(std::string_view source);

// The source of a file's records. `partialBytes` receives the number of bytes
// after the last whole record, which a line cannot say.
std::string configSource(std::string_view fileBytes, std::size_t& partialBytes);

}  // namespace vren::records
