// The one-key question. The picture under the panel is saved on page 1 and
// put back afterwards, so a question leaves no trace on the screen.
#include "core/dialog_prompt.h"

#include "core/composer.h"
#include "core/framed_panel.h"
#include "core/text.h"

namespace vren {
namespace {

constexpr int kQuestionRow = 6;
constexpr int kQuestionColumn = 10;

}  // namespace

std::string dialogPrompt(Composer& c, std::string_view prompt, int colour, KeysAhead keysAhead) {
    if (keysAhead == KeysAhead::dropped) emptyKeyboard(c.platform.keyboard);
    c.screen.copyPage(0, 1);
    drawDialogBox(c);
    c.screen.setTextColor(colour);
    c.screen.moveCursor(kQuestionRow, kQuestionColumn);
    c.screen.printLine(prompt);
    std::string answer = inCapitals(waitForKey(c.platform.keyboard));
    c.screen.copyPage(1, 0);
    return answer;
}

void drawDialogBox(Composer& c) { drawFramedPanel(c.screen, {50, 50, 590, 100}); }

}  // namespace vren
