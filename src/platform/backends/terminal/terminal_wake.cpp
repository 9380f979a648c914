/*
 * Turns signals into bytes in a pipe, so that a wait on its read end returns. The constructor
 * opens the pipe, publishes the write end in the shared wakeRecord and only then installs the
 * handlers, which reach the pipe through that record. take() empties the pipe, and the destructor
 * puts the earlier handlers back before it closes both ends. Since the record is shared, two
 * TerminalWake objects must not live at once.
 */
#include "platform/backends/terminal/terminal_wake.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/run_end.h"

namespace vren {
namespace {

// What the signal handlers need: the pipe's write end and the handlers they
// took over from.
struct WakeRecord {
    std::atomic<int> writeEnd{-1};
    struct sigaction previousResize{};
    struct sigaction previousInterrupt{};
    bool interruptInstalled = false;
};
WakeRecord wakeRecord;

void onResize(int) { wakeTerminalWait(WakeReason::resized); }

void onInterrupt(int signal) {
    // The earlier handler runs first, so what it latches is already set when the wait ends.
    const auto previous = wakeRecord.previousInterrupt.sa_handler;
    if (previous != SIG_DFL && previous != SIG_IGN) previous(signal);
    wakeTerminalWait(WakeReason::breakKey);
}

void handle(int signal, void (*handler)(int), struct sigaction& previous) {
    struct sigaction action{};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, &previous);
}

// The program's own SIGINT handler is a plain one (it latches Ctrl-Break);
// without one, SIGINT keeps its default and ends the process.
bool hasPlainHandler(int signal) {
    struct sigaction current{};
    ::sigaction(signal, nullptr, &current);
    // A handler installed with SA_SIGINFO takes three arguments, so onInterrupt() could not call
    // it through sa_handler.
    return !(current.sa_flags & SA_SIGINFO) && current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
}

}  // namespace

void wakeTerminalWait(WakeReason reason) {
    const int fd = wakeRecord.writeEnd.load();
    if (fd < 0) return;
    // A signal can arrive between a failed call and the reading of its errno, which write() must
    // not change.
    const int savedErrno = errno;
    const char byte = static_cast<char>(reason);
    // A full pipe already holds a wake-up: the byte can be dropped.
    [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    errno = savedErrno;
}

TerminalWake::TerminalWake() {
    int ends[2];
    // O_NONBLOCK keeps a handler from hanging on a full pipe and lets take() stop at an empty one.
    // On failure readEnd_ stays -1 and no handler is installed.
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
    readEnd_ = ends[0];
    wakeRecord.writeEnd.store(ends[1]);
    handle(SIGWINCH, onResize, wakeRecord.previousResize);
    wakeRecord.interruptInstalled = hasPlainHandler(SIGINT);
    if (wakeRecord.interruptInstalled) handle(SIGINT, onInterrupt, wakeRecord.previousInterrupt);
    setOutsideEndWake([] { wakeTerminalWait(WakeReason::endedOutside); });
}

TerminalWake::~TerminalWake() {
    if (readEnd_ < 0) return;
    // What can cause a wake-up is detached first; exchange(-1) then withdraws the descriptor
    // before it is closed, as its number may be reused.
    setOutsideEndWake(nullptr);
    ::sigaction(SIGWINCH, &wakeRecord.previousResize, nullptr);
    if (wakeRecord.interruptInstalled) ::sigaction(SIGINT, &wakeRecord.previousInterrupt, nullptr);
    wakeRecord.interruptInstalled = false;
    ::close(wakeRecord.writeEnd.exchange(-1));
    ::close(readEnd_);
}

std::string TerminalWake::take() {
    std::string reasons;
    if (readEnd_ < 0) return reasons;
    char chunk[64];
    for (;;) {
        const ssize_t got = ::read(readEnd_, chunk, sizeof chunk);
        if (got > 0) {
            reasons.append(chunk, static_cast<std::size_t>(got));
        } else if (!(got < 0 && errno == EINTR)) {
            return reasons;
        }
    }
}

}  // namespace vren
