/*
 * Forms the command line and drives a run from empty state to the editor. runComposer() passes one
 * shared Composer through the stages in turn, and returns early on an empty command line or when
 * the handover ends the run.
 */
#include "run/start_up.h"

#include "editor/command_loop.h"
#include "editor/editor_screen.h"
#include "editor/unsent_draft.h"
#include "exchange/import.h"
#include "graphics/faces.h"
#include "graphics/screen_setup.h"
#include "core/composer.h"
#include "core/text.h"
#include "setup/handover.h"

namespace vren {
namespace {

const std::string kDefaultSubject = "TRY THE VREN GAMES - THEY ARE BETTER";

void startFromEmptyState(Composer& c) {
    // Reset first: the banner text set below lives in this state and would be wiped.
    c.state = ProgramState{};
    c.buffer = EditorBuffer{};
    c.incomingLines.fill({});
    c.incomingLineCount = 0;
    c.platform.random.seedRandom(secondsSinceMidnight(c.platform.clock));
    c.state.bannerText = "PROTOTYPE - JUST FOR FUN";
    c.keys = buildKeyCodeTable();
}

void prepareEditor(Composer& c) {
    c.state.insertIndicator = "OFF";
    c.state.subject = padded(kDefaultSubject, kSubjectWidth);
    c.state.topOffset = 0;
}

}  // namespace

std::string formCommandLine(const std::vector<std::string>& arguments) {
    std::string text;
    for (std::size_t i = 0; i < arguments.size(); ++i) text += (i ? " " : "") + arguments[i];
    // Without a carriage return, find gives npos and the whole text stays. "ab", "c\rd" is cut to
    // "ab c" and returned as "AB C".
    text = text.substr(0, text.find('\r'));
    return inCapitals(withoutBlanks(text, BlankEnds::leading));
}

void runComposer(Composer& c) {
    startFromEmptyState(c);
    if (c.commandLine.empty()) return;  // the screen is never touched
    setUpScreen(c);
    if (processHandover(c) == Next::end) return;
    prepareEditor(c);
    drawEditorFrame(c);
    c.screen.copyPage(0, 1);
    importIncomingMessage(c);
    drawFaces(c);
    c.state.cursorRow = 4;
    c.state.cursorColumn = 1;
    // Replaces the earlier copy, so page 1 also holds what was drawn since the bare frame.
    c.screen.copyPage(0, 1);
    offerDraft(c);
    runEditor(c);
}

}  // namespace vren
