#include "graphics/screen_setup.h"

#include "core/image_arrays.h"
#include "core/composer.h"

namespace vren {

void setUpScreen(Composer& c) {
    c.screen.enterGraphicsMode();
    {
        ImageArray backdropBand(kBackdropBandWords);
        for (const BackdropBand& band : kBackdropBands) {
            c.platform.files.loadImageFile(c.commandLine + band.file, backdropBand);
            c.screen.drawImage(0, band.y, backdropBand, 1);
        }
    }
    c.glyphArray = ImageArray(kGlyphArrayWords);
    c.platform.files.loadImageFile(kFontFile, c.glyphArray);
    c.screen.copyPage(0, 1);
}

}  // namespace vren
