// The first picture: graphics mode, the four backdrop bands, the bitmap font.
#pragma once

#include <array>

namespace vren {

struct Composer;

// A backdrop band: its file in the command-line directory and the row its
// top-left corner goes to (at column 0).
struct BackdropBand {
    const char* file;
    int y;
};
inline constexpr std::array<BackdropBand, 4> kBackdropBands{
    {{"COMPOSER.001", 0}, {"COMPOSER.002", 91}, {"COMPOSER.003", 181}, {"COMPOSER.004", 271}}};

inline constexpr const char* kFontFile = "\\VREN\\CHARS.SET";

// Draws COMPOSER.001-004 (the command-line text in front of each name) at
// y 0, 91, 181, 271, loads \VREN\CHARS.SET into glyphArray and saves the
// backdrop to page 1.
void setUpScreen(Composer& c);

}  // namespace vren
