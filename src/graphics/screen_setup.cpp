#include "graphics/screen_setup.h"

#include <array>

#include "core/image_arrays.h"
#include "core/composer.h"

namespace vren {
namespace {

struct Band {
    const char* file;
    int y;
};

constexpr std::array<Band, 4> kBands{{{"COMPOSER.001", 0}, {"COMPOSER.002", 91}, {"COMPOSER.003", 181},
                                      {"COMPOSER.004", 271}}};

constexpr const char* kFontFile = "\\VREN\\CHARS.SET";

}  // namespace

void setUpScreen(Composer& c) {
    c.screen.enterGraphicsMode();
    {
        ImageArray backdropBand(kBackdropBandWords);
        for (const Band& band : kBands) {
            c.platform.files.loadImageFile(c.commandLine + band.file, backdropBand);
            c.screen.drawImage(0, band.y, backdropBand, 1);
        }
    }
    c.glyphArray = ImageArray(kGlyphArrayWords);
    c.platform.files.loadImageFile(kFontFile, c.glyphArray);
    c.screen.copyPage(0, 1);
}

}  // namespace vren
