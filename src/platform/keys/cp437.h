// The PC character set (code page 437) and Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vren {

// The Unicode code point drawn for PC character `code` (0-255); the control
// codes 1-31 and 127 are the PC's graphic symbols, 0 is a blank.
char32_t cp437ToUnicode(unsigned char code);
// The PC character of a code point, if the PC character set holds it.
std::optional<unsigned char> unicodeToCp437(char32_t codePoint);

// The plain form of a character, in the blank, letters, digits and
// punctuation of ASCII: typographic quotes and apostrophes, the double quote
// and the grave accent as "'", dashes as "-", an ellipsis as "...", a letter
// with an accent as the letter ("ss" for the sharp s, "ae" for the ligature),
// the wide and narrow blanks as a blank; empty for the invisible ones (zero
// widths, the byte-order mark, the soft hyphen). nullopt where there is none.
std::optional<std::string_view> plainForm(char32_t codePoint);

// Decodes one UTF-8 sequence at `at`, advancing it; nullopt on a malformed one.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at);
std::string encodeUtf8(char32_t codePoint);

}  // namespace vren
