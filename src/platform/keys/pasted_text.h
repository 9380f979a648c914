// A paste as the program receives it: the text a terminal, a clipboard or a
// key script hands over, in the PC character set. A line break in it is '\n'
// (whatever the source used: CR LF, CR, LF or a Unicode line separator), a
// tab a blank. A character the PC character set lacks is given its plain
// form (cp437.h) where it has one; the rest are left out and counted, so the
// program can say how much of a paste it could not take.
#pragma once

#include <string>
#include <string_view>

namespace vren {

struct PastedText {
    std::string text;
    int leftOut = 0;  // characters of the source that are not in `text`
    bool operator==(const PastedText&) const = default;
};

// From UTF-8 (terminals, clipboards, key scripts); a malformed sequence counts
// as one character left out.
PastedText pastedFromUtf8(std::string_view utf8);
// From the bytes of a BBS client, which are PC characters already.
PastedText pastedFromPc(std::string_view bytes);

// The most a paste keeps; what comes after is left out (and counted). A
// message holds 1,330 characters, so no paste that fits is near it.
constexpr std::size_t kLongestPasteBytes = 64 * 1024;

}  // namespace vren
