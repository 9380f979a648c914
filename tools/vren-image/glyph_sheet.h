// Glyph sheets: a font's 68 glyphs as text art that a person edits, and the
// way back from glyphs to a sheet. The format is described in README.md:
// "glyph X" headers, rows of "." (colour 0), "#" (the ink colour) and hex
// digits, ";" comment lines, "ink N" to change what "#" stands for.
#pragma once

#include <string>
#include <string_view>

#include "font_data.h"
#include "tool_error.h"

namespace vren::image_tool {

// A fault in a sheet; `line` counts from 1, 0 when the fault is the whole
// sheet's (a missing glyph).
struct SheetError : ToolError {
    SheetError(int line, const std::string& message) : ToolError(message), line(line) {}
    int line;
};

// Throws SheetError. Slot 39 may be left out; it is then an empty 0 x 0 image.
FontGlyphs parseGlyphSheet(std::string_view text);

// The sheet that parses back to `glyphs`; throws ToolError for a glyph that
// rows cannot show (width 0 with rows, or rows of no pixels).
std::string writeGlyphSheet(const FontGlyphs& glyphs);

}  // namespace vren::image_tool
