// Small helpers for the program's texts: single-byte PC characters in
// fixed-width, blank-padded fields. Every padding and every trimming of a
// text goes through padded() and withoutBlanks().
#pragma once

#include <string>
#include <string_view>

#include "platform/letter_case.h"

namespace vren {

// The ends of a text that withoutBlanks() takes the blanks from.
enum class BlankEnds { leading, trailing, both };

// `text` without the characters of `blanks` (the blank, character 32, unless
// told otherwise) at `ends`.
std::string_view withoutBlanks(std::string_view text, BlankEnds ends, std::string_view blanks = " ");

// Removes trailing blanks (character 32) only.
std::string withoutTrailingBlanks(std::string_view text);

// Cut to `width`, or filled with blanks up to it.
std::string padded(std::string_view text, std::size_t width);

// Characters `position` to `position + width - 1` (counted from 1) of `text`;
// shorter when the text ends earlier.
std::string_view textPart(std::string_view text, int position, int width);

// As textPart, padded with blanks to `width`.
std::string paddedPart(std::string_view text, int position, int width);

}  // namespace vren
