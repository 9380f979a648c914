#include "graphics/screen_setup.h"

#include <string>

#include "core/image_arrays.h"
#include "core/composer.h"

namespace vren {
namespace {

// The command line is the bands' name prefix: without a separator at its
// end, the directory's name runs into the file names. Said when a band fails.
std::string bandNote(const std::string& commandLine) {
    if (commandLine.ends_with('\\') || commandLine.ends_with('/') || commandLine.ends_with(':')) return {};
    return "named from the command line \"" + commandLine + "\", which does not end in \\";
}

}  // namespace

void setUpScreen(Composer& c) {
    c.screen.enterGraphicsMode();
    {
        ImageArray backdropBand(kBackdropBandWords);
        const std::string note = bandNote(c.commandLine);
        for (const BackdropBand& band : kBackdropBands) {
            const std::string file = c.commandLine + band.file;
            c.platform.files.loadImageFile(file, backdropBand.bytes(), note, FailingOperation::backdropLoad);
            const std::string what =
                "the backdrop band " + c.platform.files.locate(file, FailingOperation::backdropDraw).describe();
            c.screen.drawImage(0, band.y, backdropBand, 1, what, FailingOperation::backdropDraw);
        }
    }
    c.glyphArray = ImageArray(kGlyphArrayWords);
    c.platform.files.loadImageFile(kFontFile, c.glyphArray.bytes(), {}, FailingOperation::fontLoad);
    c.screen.copyPage(0, 1);
}

}  // namespace vren
