// The one-key question. The picture under the panel is saved on page 1 and
// put back afterwards, so a question leaves no trace on the screen.
#include "core/dialog_prompt.h"

#include "core/composer.h"
#include "core/text.h"

namespace vren {
namespace {

constexpr int kQuestionRow = 6;
constexpr int kQuestionColumn = 10;

// Keys typed before the question is shown do not answer it.
void emptyKeyboard(Keyboard& keyboard) {
    while (!keyboard.readKey().empty()) {
    }
}

std::string waitForKey(Keyboard& keyboard) {
    for (;;) {
        std::string key = keyboard.readKey();
        if (!key.empty()) return key;
    }
}

}  // namespace

std::string dialogPrompt(Composer& c, std::string_view prompt, int colour) {
    emptyKeyboard(c.platform.keyboard);
    c.screen.copyPage(0, 1);
    drawDialogBox(c);
    c.screen.setTextColor(colour);
    c.screen.moveCursor(kQuestionRow, kQuestionColumn);
    c.screen.printLine(prompt);
    c.state.lastKey = inCapitals(waitForKey(c.platform.keyboard));
    c.screen.copyPage(1, 0);
    return c.state.lastKey;
}

void drawDialogBox(Composer& c) {
    c.screen.fillBox(50, 50, 590, 100, 0);
    c.screen.drawBox(50, 50, 590, 100, 11);
    c.screen.drawBox(51, 51, 589, 99, 9);
    c.screen.drawBox(49, 49, 591, 101, 9);
}

}  // namespace vren
