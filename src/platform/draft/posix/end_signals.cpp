/*
 * Ties SIGHUP, SIGTERM and SIGINT to handlers that save the kept draft before they leave their
 * request for the run.
 */
#include "platform/draft/end_signals.h"

#include <csignal>

#include "platform/draft/draft_store.h"
#include "platform/run_end.h"

namespace vren {
namespace {

void endFromOutside(int signal) {
    DraftStore::writeKeptDraft();
    requestOutsideEnd(signal == SIGTERM ? OutsideEnd::terminated : OutsideEnd::hangUp);
}

void breakFromOutside(int) {
    DraftStore::writeKeptDraft();
    requestBreak();
}

enum class Ignored { stays, isTaken };

void install(int signal, void (*handler)(int), int flags, Ignored ignored) {
    if (ignored == Ignored::stays) {
        // Called without a new action, sigaction only reports the current one.
        struct sigaction current{};
        ::sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_IGN) return;
    }
    struct sigaction action{};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

void installEndSignals() {
    // SA_RESETHAND restores the default action as the handler starts, so a repeated signal ends
    // the process; SIGINT goes without it and can break again and again.
    install(SIGHUP, endFromOutside, SA_RESETHAND, Ignored::stays);
    install(SIGTERM, endFromOutside, SA_RESETHAND, Ignored::stays);
    install(SIGINT, breakFromOutside, 0, Ignored::isTaken);  // Ctrl-Break, as it always was
}

}  // namespace vren
