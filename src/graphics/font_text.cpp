#include "graphics/font_text.h"

#include "core/image_arrays.h"
#include "core/composer.h"

namespace vren {
namespace {

// A character without a glyph blanks a little more than the glyph's width.
constexpr int kBlankRows = 7;

// Whether the glyph's picture lies on the screen at (x, y). A glyph whose
// words lie outside the array is left to drawImage, which stops the run: that
// is a damaged font file, not text that is too long.
bool glyphFits(const Composer& c, int x, int y, int slot) {
    const std::size_t element = glyphElement(slot);
    if (2 * element + 2 > c.glyphArray.sizeBytes()) return true;
    return x + c.glyphArray.word(element) <= kScreenWidth && y + c.glyphArray.word(element + 1) <= kScreenHeight;
}

}  // namespace

int glyphSlot(unsigned char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 64;
    if (ch >= '0' && ch <= '9') return ch - 21;
    if (ch == ' ' || ch == '!' || (ch >= '#' && ch <= '/')) return ch + 5;
    if (ch >= ';' && ch <= '@') return ch - 6;
    if (ch >= '[' && ch <= '`') return ch - 32;
    if (ch >= '{' && ch <= '~') return ch - 58;
    return 0;  // the small letters, '"', ':', control codes and 127-255
}

void drawGlyph(Composer& c, int x, int y, int slot) {
    if (glyphFits(c, x, y, slot)) {
        c.screen.drawImage(x, y, c.glyphArray, glyphElement(slot), {}, FailingOperation::glyphDraw);
    }
}

void drawFontText(Composer& c, int y, int x, std::string_view text) {
    // Text that runs past the screen's right edge (a long incoming name or
    // subject) is cut there: glyphs that do not fit are left out.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int cellX = x + kFontCellWidth * static_cast<int>(i);
        if (cellX >= kScreenWidth) break;
        if (const int slot = glyphSlot(static_cast<unsigned char>(text[i]))) {
            drawGlyph(c, cellX, y, slot);
        } else {
            c.screen.fillBox(cellX, y, cellX + kFontCellWidth, y + kBlankRows - 1, 0);
        }
    }
    // A terminal shows glyphs as blobs: it shows the characters instead.
    c.screen.markFontText(x, y, kFontCellWidth, kGlyphHeight, text);
}

void drawSubject(Composer& c) { drawFontText(c, kSubjectTop, kSubjectLeft, c.state.subject); }

}  // namespace vren
