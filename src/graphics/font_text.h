// Text in the composer's own bitmap font: 6 pixels per character.
#pragma once

#include <string_view>

namespace vren {

struct Composer;

// The glyph slot (1-68) of a character, 0 for a character without a glyph.
int glyphSlot(unsigned char ch);

// One line of text with its top row at y and its first cell at x.
void drawFontText(Composer& c, int y, int x, std::string_view text);
// The subject in its place: drawFontText(212, 42, subject).
void drawSubject(Composer& c);

}  // namespace vren
