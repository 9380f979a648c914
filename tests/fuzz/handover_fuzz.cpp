// The hand-over record as the game system, and through it the other player,
// leaves it: read, split at ":", imported as a reply, drawn, measured against
// the outgoing record and written. No record may stop the reply: every
// failure stop is a finding.
#include "editor/editor_screen.h"
#include "exchange/import.h"
#include "exchange/outgoing_message.h"
#include "fuzz_platform.h"
#include "graphics/faces.h"
#include "graphics/font_text.h"
#include "core/config_file.h"
#include "core/text.h"
#include "setup/handover.h"

namespace {

constexpr std::size_t kLongestInput = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vren;
    if (size > kLongestInput) return -1;
    fuzz::writeDriveFile("VREN/VREN-IN.DAT", fuzz::asText(data, size));
    fuzz::FuzzComposer f;
    Composer& c = f.c;
    const bool stopped = fuzz::endsInFailureStop([&] {
        c.platform.files.loadImageFile("\\VREN\\CHARS.SET", c.glyphArray.bytes());
        if (processHandover(c) == Next::end) return;  // a new game waits for keys, and there are none
        drawEditorFrame(c);
        importIncomingMessage(c);
        drawSubject(c);
        drawFaces(c);
        const std::string sender = lookUpOwnPlayerName(c).value_or(c.state.playerNames[1]);
        const OutgoingFit fit = outgoingFit(c, previewPieces(c, "M", c.state.subject, sender));
        writeOutgoingMessage(c, "M", c.state.subject);
        // A message the length notice lets through without a word arrives whole.
        const std::string text = withoutTrailingBlanks(fuzz::readDriveFile("VREN/VREN-OUT.DAT").substr(0, 1500));
        fuzz::require(fit.overByChars > 0 || text.ends_with(":STOP"), "a message cut without a notice");
    });
    fuzz::require(!stopped, "an incoming record stopped the reply");
    return 0;
}
