// Text in the composer's own bitmap font: 6 pixels per character.
#pragma once

#include <string_view>

namespace vren {

struct Composer;

constexpr int kFontCellWidth = 6;  // a character's cell: its glyph and the gap after it
constexpr int kGlyphHeight = 8;

// The glyph slot (1-68) of a character, 0 for a character without a glyph.
int glyphSlot(unsigned char ch);

// The glyph of `slot` with its top-left at (x, y); left out when it would
// reach past the screen's edge.
void drawGlyph(Composer& c, int x, int y, int slot);

// One line of text, cut where it reaches the screen's right edge, with its top row at y and its first cell at x.
void drawFontText(Composer& c, int y, int x, std::string_view text);
// Where the subject stands on the screen: its top row and its first cell.
constexpr int kSubjectTop = 212;
constexpr int kSubjectLeft = 42;
// The subject in its place: drawFontText(kSubjectTop, kSubjectLeft, subject).
void drawSubject(Composer& c);

}  // namespace vren
