// The wake-up of the terminal backend's wait. While the composer waits for a
// key it blocks in poll() with no time limit; what else must end that wait
// arrives as a signal, and the signal's handler writes one byte naming the
// reason into a pipe the wait also watches (a self-pipe: no wake-up is lost
// between looking at a flag and starting to wait). One wake-up pipe exists
// while a terminal backend runs.
#pragma once

#include <string>

namespace vren {

enum class WakeReason : char {
    resized = 'R',   // SIGWINCH: the terminal has a new size
    breakKey = 'B',  // SIGINT from outside: Ctrl-Break is latched
    hungUp = 'H',    // the terminal went away: the run ends as after a hang-up
    endedOutside = 'E',  // SIGHUP or SIGTERM: an end from outside is latched
};

class TerminalWake {
public:
    // Opens the pipe and handles SIGWINCH, and SIGINT where the program has
    // a handler of its own (which still runs first).
    TerminalWake();
    ~TerminalWake();
    TerminalWake(const TerminalWake&) = delete;
    TerminalWake& operator=(const TerminalWake&) = delete;

    // The file to wait on; -1 when no pipe could be had (the wait then
    // still ends at each key, only a resize waits for the next one).
    int fd() const { return readEnd_; }
    // The reasons that arrived since the last call, oldest first.
    std::string take();

private:
    int readEnd_ = -1;
};

// Ends the wait of the running terminal backend, if any, for `reason`.
// Async-signal-safe: for signal handlers.
void wakeTerminalWait(WakeReason reason);

}  // namespace vren
