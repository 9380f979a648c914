// The fingerprint a dump carries of the bytes it was made from, so that
// writing the edited text back over the same file refuses it when it has
// changed since (a composer added a player meanwhile): the size, an FNV-1a
// hash and the file's full path, in one comment line of the text,
//   # fingerprint 1760 bytes 3f2a9c0d81e4b756 of /srv/pbm/VREN/VREN-CFG.DAT
// which the writing commands read like any comment. A text without one
// (made by hand, or of a path with a control character) is written whatever
// the file holds, and so is a text written to another file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vren::records {

struct Fingerprint {
    std::uint64_t sizeBytes = 0;
    std::uint64_t hash = 0;
    std::string file;  // the full path of the file dumped
    // The same bytes, wherever they lie.
    bool sameBytes(const Fingerprint& other) const { return sizeBytes == other.sizeBytes && hash == other.hash; }
};

Fingerprint fingerprintOf(std::string_view bytes, std::string file = {});
// The comment line, with its line break; empty for a path it cannot hold.
std::string fingerprintLine(const Fingerprint& f);
// The first fingerprint line of a text, if it has one.
std::optional<Fingerprint> fingerprintIn(std::string_view text);
// What changed between the dump and now, in a few words: "1760 bytes then,
// 1840 now, 1 record of 80 bytes more".
std::string changeSince(const Fingerprint& dumped, const Fingerprint& now, int recordLength);

}  // namespace vren::records
