// The terminal backend: page 0 drawn in a text terminal (for players over SSH
// and in tmux), the keys read from the terminal's escape sequences. While it
// runs, the terminal shows the composer's screen in raw mode; restore() (or
// a signal that ends the process) gives the terminal back as it was found.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/backend.h"
#include "platform/backends/terminal/escape_wait.h"
#include "platform/backends/terminal/terminal_frame.h"
#include "platform/settings.h"

namespace vren {

// On the terminal of standard output, else of standard input, else
// /dev/tty; with the colours and characters its environment says it has
// (TERM, COLORTERM, NO_COLOR, the locale), and `escapeWait` for the rest of
// an escape sequence (the settings' ESCDELAY). Throws BackendError when
// there is no terminal.
std::unique_ptr<Backend> makeTerminalBackend(Screen& screen, std::chrono::milliseconds escapeWait);

// On the terminal at `path`, with `abilities` and the wait for the rest of
// an escape sequence (tests use a pseudo-terminal).
std::unique_ptr<Backend> makeTerminalBackendOn(Screen& screen, const std::filesystem::path& path,
                                               TerminalAbilities abilities,
                                               std::chrono::milliseconds escapeWait = kDefaultEscapeWait);

}  // namespace vren
