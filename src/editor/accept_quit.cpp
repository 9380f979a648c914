#include "editor/accept_quit.h"

#include "exchange/outgoing_message.h"
#include "platform/run_end.h"
#include "core/composer.h"
#include "core/dialog_prompt.h"
#include "platform/letter_case.h"

namespace vren {
namespace {

constexpr int kQuestionColour = 14;

}  // namespace

void acceptMessage(Composer& c) {
    const std::string name = inSmallLetters(c.state.playerNames[2]);
    if (dialogPrompt(c, "Happy with this message to " + name + " ? (Y or N)", kQuestionColour) != "Y") return;
    // The success message is shown, and a key awaited, before the write.
    dialogPrompt(c, "         Succesful message entered, press any key", kQuestionColour);
    writeOutgoingMessage(c, "M", c.state.subject);
    c.screen.clearScreen();
    endRun();
}

void confirmQuit(Composer& c) {
    for (;;) {
        const std::string answer = dialogPrompt(c, "Do you wish to quit back to VREN ? (Y or N)", kQuestionColour);
        if (answer == "Y") endRun();
        if (answer == "N") return;
    }
}

}  // namespace vren
