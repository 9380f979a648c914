// The only text-entry routine: edits one fixed-width row of text in place.
#pragma once

#include <string>
#include <string_view>

#include "editor/line_edit_types.h"

namespace vren {

struct Composer;
struct KeyCodeTable;

// The scan codes of F1 to F7: the extended keys that end the edit of a field.
std::string fieldEndKeys(const KeyCodeTable& keys);

// Edits the row until Enter, Escape or one of the extended keys whose scan
// codes are in `endKeys`. Results in c.state as well: editText (exactly
// `width` characters), editExit, lastKey, exitMark, cursorColumn.
FieldEnd editLine(Composer& c, int row, int column, int width, std::string_view text, EditMode mode,
                  LetterCase letterCase, std::string_view endKeys);

}  // namespace vren
