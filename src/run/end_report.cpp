#include "run/end_report.h"

#include "platform/platform.h"
#include "platform/run_end.h"

namespace vren {
namespace {

// Drops every key that is waiting; a key script that has run out has none.
void dropTypedKeys(Keyboard& keyboard) {
    try {
        emptyKeyboard(keyboard);
    } catch (const KeyScriptEnded&) {
    } catch (const BreakRequested&) {
    } catch (const EndedFromOutside&) {
    }
}

// "Hit any key to return to system", and the key.
void awaitTheLastKey(Platform& p) {
    p.screen.newLine();
    p.console.writePrompt("\n");
    p.screen.printText("Hit any key to return to system");
    p.console.writePrompt("Hit any key to return to system");
    p.console.pauseBriefly();
    dropTypedKeys(p.keyboard);
    try {
        waitForKey(p.keyboard);
    } catch (const KeyScriptEnded&) {
    } catch (const BreakRequested&) {
    } catch (const EndedFromOutside&) {  // nobody is there to press it
    }
    dropTypedKeys(p.keyboard);
    p.screen.newLine();
    p.console.writePrompt("\n");
}

}  // namespace

std::string failureLine(const FailureStop& failure) {
    return failure.text + " in " + "line " + "No line number in " + "module " + "VRENMESS" + " at address " +
           failure.where;
}

std::string errorLine(const FailureStop& failure) {
    const std::string what = failure.detail.empty() ? "" : failure.detail + ": ";
    return "vrenmess: " + what + failure.text + "\n";
}

void reportFailure(Platform& p, const FailureStop& failure) {
    // Always a new line first, also in column 1: the failure line never
    // covers the row the cursor stands on (the ruler, or a band's top row).
    p.screen.newLine();
    p.screen.printLine(failureLine(failure));
    p.console.writeOutput("\n" + failureLine(failure) + "\n");
    p.console.writeError(errorLine(failure));
    p.files.closeAllFiles();
    if (p.console.interactive()) awaitTheLastKey(p);
}

void reportBreak(Platform& p) {
    dropTypedKeys(p.keyboard);
    p.screen.printText("*Break*");
    p.console.writeOutput("*Break*\n");
    p.files.closeAllFiles();
}

}  // namespace vren
