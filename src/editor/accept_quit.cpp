#include "editor/accept_quit.h"

#include "editor/unsent_draft.h"
#include "exchange/outgoing_message.h"
#include "core/composer.h"
#include "core/config_file.h"
#include "core/dialog_prompt.h"
#include "platform/letter_case.h"

namespace vren {
namespace {

// A message that runs past the outgoing record would lose its end and the
// closing mark on the way out. The player is told by how much and goes back
// to the editor to shorten it with any key but "Y"; "Y" sends it cut, which
// is the only way when the part the player cannot edit (the incoming game
// fields and the names) is too long by itself.
bool sendDespiteLength(Composer& c) {
    // The measure must never end the run nor change a file: the own name is
    // looked up without writing, and where the file cannot be read now the
    // writer's name as the run has it stands in (the write reads it again).
    const std::string sender = lookUpOwnPlayerName(c).value_or(c.state.playerNames[1]);
    const OutgoingFit fit = outgoingFit(c, previewPieces(c, "M", c.state.subject, sender));
    if (fit.overByChars <= 0) return true;
    const std::string by = std::to_string(fit.overByChars) + (fit.overByChars == 1 ? " character" : " characters");
    const std::string notice = fit.fixedOverByChars > 0 ? "Message header " + by + " too long, send it cut ? (Y or N)"
                                                        : "Message " + by + " too long, send it cut ? (Y or N)";
    return dialogPrompt(c, notice, kQuestionColour) == "Y";
}

}  // namespace

Next acceptMessage(Composer& c) {
    if (!sendDespiteLength(c)) return Next::goOn;
    const std::string name = inSmallLetters(c.state.playerNames[2]);
    if (dialogPrompt(c, "Happy with this message to " + name + " ? (Y or N)", kQuestionColour) != "Y") {
        return Next::goOn;
    }
    // The success message is shown, and a key awaited, before the write.
    dialogPrompt(c, "         Succesful message entered, press any key", kQuestionColour);
    writeOutgoingMessage(c, "M", c.state.subject);
    dropDraft(c);  // sent: nothing left unsent
    c.screen.clearScreen();
    return Next::end;
}

Next confirmQuit(Composer& c) {
    for (;;) {
        const std::string answer = dialogPrompt(c, "Do you wish to quit back to VREN ? (Y or N)", kQuestionColour);
        if (answer == "Y") {
            dropDraft(c);  // the player's decision to let the message go
            return Next::end;
        }
        if (answer == "N") return Next::goOn;
    }
}

}  // namespace vren
