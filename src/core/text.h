// Small helpers for the program's texts: single-byte PC characters in
// fixed-width, blank-padded fields.
#pragma once

#include <string>
#include <string_view>

#include "platform/letter_case.h"

namespace vren {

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
