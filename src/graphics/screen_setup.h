// The first picture: graphics mode, the four backdrop bands, the bitmap font.
#pragma once

namespace vren {

struct Composer;

// Draws COMPOSER.001-004 (the command-line text in front of each name) at
// y 0, 91, 181, 271, loads \VREN\CHARS.SET into glyphArray and saves the
// backdrop to page 1.
void setUpScreen(Composer& c);

}  // namespace vren
