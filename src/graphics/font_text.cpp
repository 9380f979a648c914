#include "graphics/font_text.h"

#include "core/image_arrays.h"
#include "core/composer.h"

namespace vren {

int glyphSlot(unsigned char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 64;
    if (ch >= '0' && ch <= '9') return ch - 21;
    if (ch == ' ' || ch == '!' || (ch >= '#' && ch <= '/')) return ch + 5;
    if (ch >= ';' && ch <= '@') return ch - 6;
    if (ch >= '[' && ch <= '`') return ch - 32;
    if (ch >= '{' && ch <= '~') return ch - 58;
    return 0;  // the small letters, '"', ':', control codes and 127-255
}

void drawFontText(Composer& c, int y, int x, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int cellX = x + 6 * static_cast<int>(i);
        if (const int slot = glyphSlot(static_cast<unsigned char>(text[i]))) {
            c.screen.drawImage(cellX, y, c.glyphArray, glyphElement(slot));
        } else {
            c.screen.fillBox(cellX, y, cellX + 6, y + 6, 0);
        }
    }
}

void drawSubject(Composer& c) { drawFontText(c, 212, 42, c.state.subject); }

}  // namespace vren
