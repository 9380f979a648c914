// What ends a run from outside on Windows: Ctrl+C and Ctrl+Break in the
// console are Ctrl-Break; closing the console, logging off and shutting down
// end the run as a hang-up does on Linux. Each keeps the unsent message
// first: Windows ends the process soon after the handler returns.
#include "platform/draft/end_signals.h"

#include <windows.h>

#include "platform/draft/draft_store.h"
#include "platform/run_end.h"

namespace vren {
namespace {

BOOL WINAPI consoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        DraftStore::writeKeptDraft();
        requestBreak();
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        DraftStore::writeKeptDraft();
        requestOutsideEnd(OutsideEnd::hangUp);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

void installEndSignals() { ::SetConsoleCtrlHandler(consoleEvent, TRUE); }

}  // namespace vren
