// Small helpers for the fixed-width, blank-padded texts of the game's records
// and lists.
#pragma once

#include <string>
#include <string_view>

namespace vren {

// Removes trailing blanks (character 32) only.
std::string withoutTrailingBlanks(std::string_view text);

// Characters `position` to `position + width - 1` (counted from 1) of `text`;
// shorter when the text ends earlier.
std::string_view textPart(std::string_view text, int position, int width);

// As textPart, padded with blanks to `width`.
std::string paddedPart(std::string_view text, int position, int width);

}  // namespace vren
