// How long the terminal backend waits for the rest of an escape sequence.
// A key like Up is sent as several bytes (ESC [ A); over a slow line (a
// modem, a busy SSH session, a door) they can arrive apart, and an ESC on
// its own is the Escape key. So an unfinished sequence waits for its next
// byte, the wait starting again with each byte that comes, and what has come
// is decided as it stands once the wait is over: a lone ESC is Escape. The
// wait between bytes is the settings' (ESCDELAY). A pure decision: the
// caller says when the last byte came and what time it is now.
#pragma once

#include <chrono>

namespace vren {

using KeyClock = std::chrono::steady_clock;

// How much longer an unfinished sequence waits when its last byte came at
// `lastByte`; zero: decide it now.
std::chrono::milliseconds escapeWaitLeft(KeyClock::time_point lastByte, KeyClock::time_point now,
                                         std::chrono::milliseconds wait);

}  // namespace vren
