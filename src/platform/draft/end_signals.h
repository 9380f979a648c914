// The signals that end a run from outside. Each handler first writes the
// draft of the unsent message that the draft store keeps (signal-safe), then
// latches what the run does about it at its next poll:
//   SIGHUP   a hang-up: the run ends with status 129
//   SIGTERM  a kill, a logout, a shutdown: status 143
//   SIGINT   Ctrl-Break, as the keyboard's: "*Break*", status 0
// A second SIGHUP or SIGTERM ends the process at once. A signal that was
// ignored when the program started (nohup) stays ignored, except SIGINT.
// posix/end_signals.cpp; on Windows (windows/end_signals.cpp) the console's
// events stand for them: Ctrl+C and Ctrl+Break for SIGINT, closing the
// console, logging off and shutting down for SIGHUP.
#pragma once

namespace vren {

void installEndSignals();

}  // namespace vren
