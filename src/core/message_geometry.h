// The message's shape, declared once: 19 lines of 70 characters (and the
// subject of 60, field_widths.h), shown 11 at a time on the editing
// screen's rows 4 to 14 from column 6. The editor buffer, the import, the
// draft and the screens all go by these.
#pragma once

#include <cstdint>

#include "core/field_widths.h"

namespace vren {

constexpr int kMessageLines = 19;

constexpr int kFirstMessageRow = 4;
constexpr int kLastMessageRow = 14;
constexpr int kMessageRows = kLastMessageRow - kFirstMessageRow + 1;
constexpr int kMessageColumn = 6;
// The most lines that can be scrolled above row 4: line 19 then stands on row 14.
constexpr std::int16_t kMostScrolled = kMessageLines - kMessageRows;

}  // namespace vren
