// The widths of the fields that records, the state and the screens share,
// each declared once: every field is padded with blanks to its width.
#pragma once

#include <cstddef>
#include <string_view>

namespace vren {

// A player's name in every record and field that holds one. The blank name
// stands for an empty slot of a list.
constexpr int kPlayerNameWidth = 25;
constexpr std::string_view kBlankPlayerEntry = "                         ";
static_assert(kBlankPlayerEntry.size() == kPlayerNameWidth);

// The subject of a message.
constexpr int kSubjectWidth = 60;

// A line of the message body.
constexpr int kMessageLineWidth = 70;

}  // namespace vren
