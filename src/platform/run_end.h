// How a run ends. The normal end is a return, from the step that ends the
// run up to main(); every other end is a throw of one of the types below
// (failureStop() never returns), and only main() (and tests) catch them.
#pragma once

#include <optional>
#include <string>

#include "platform/failing_operation.h"

namespace vren {

// Ctrl-Break: "*Break*" at the text cursor, exit status 0.
struct BreakRequested {};

// A headless key script ran out while the program waited for a key: status 3.
struct KeyScriptEnded {};

// The run is ended from outside: a hang-up (SIGHUP, a terminal that went
// away, the window destroyed by another program) or SIGTERM. main keeps the
// draft of the unsent message, says so on standard error and ends with the
// status of the signal: 129 for a hang-up, 143 for SIGTERM.
// A run that waited longer than VREN_IDLE for a key ends as a hang-up does.
enum class OutsideEnd { hangUp, terminated, windowDestroyed, idle };
struct EndedFromOutside {
    OutsideEnd cause;
};

// A failed operation: the failure text ("File not found", ...) and the
// operation's address as "XXXX:XXXX" (failing_operation.h), exit status 255. `detail`
// names what failed, when the failing layer knows it (the file layer names
// the file: \VREN\CHARS.SET (/srv/pbm/VREN/CHARS.SET)); it goes to standard
// error only, never into the failure line.
struct FailureStop {
    std::string text;
    std::string where;
    std::string detail = {};
};

// Stops the run: `where` names the operation that failed.
[[noreturn]] void failureStop(std::string text, FailingOperation where);
[[noreturn]] void failureStop(std::string text, std::string detail, FailingOperation where);

// Ctrl-Break is latched by a signal handler or a key script and acted on at
// the next poll of the keyboard.
void requestBreak();
bool breakPending();
// Forgets a latched Ctrl-Break and end from outside (for tests).
void clearBreak();
// Throws BreakRequested when Ctrl-Break was pressed.
void checkBreak();

// An end from outside is latched the same way (safe in a signal handler) and
// acted on first: checkOutsideEnd() and checkBreak() throw EndedFromOutside
// while one is pending, and breakPending() is true, so that no key wait
// starts. The first cause latched stays.
void requestOutsideEnd(OutsideEnd cause);
// A backend whose key wait looks at no latch names what wakes it; the
// request calls it (so it must be safe in a signal handler). nullptr: none.
void setOutsideEndWake(void (*wake)());
std::optional<OutsideEnd> pendingOutsideEnd();
void checkOutsideEnd();
// 129 or 143; "hang-up", "terminated", "window destroyed", "no key for
// too long (VREN_IDLE)".
int outsideEndStatus(OutsideEnd cause);
const char* outsideEndWords(OutsideEnd cause);
// "vrenmess: hang-up: the unsent message is kept in PATH" and a line break;
// without a draft file, "vrenmess: hang-up".
std::string outsideEndLine(OutsideEnd cause, const std::string& draftFile);

}  // namespace vren
