// The terminal display on Windows: the console. Where it takes virtual
// terminal sequences (Windows 10 and later, Windows Terminal), page 0 goes
// through the Linux terminal backend's frame writer on the alternate screen;
// where it takes none (the console of Windows 7 and 8.1, or with them turned
// off), the same cells are written with the console's own calls into a
// screen buffer of the composer's own: the 16 colours are the console's
// attributes (the PC's colour numbers are its bits) and the characters its
// Unicode cells. The keys come from the console's key events, as the PC scan
// codes they carry (platform/keys/scan_keys.h). restore() gives the console
// back as it was found.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/terminal/terminal_frame.h"

namespace vren::console {

enum class Drawing { sequences, cells };

// The console cells of `frame`: its colours as attributes, the terminal's
// own colours (kTerminalDefaultColour) as those of `plain`, a character
// beyond one UTF-16 unit as '?'.
std::vector<CHAR_INFO> consoleCells(const TerminalFrame& frame, WORD plain);

// On the console of this process: by terminal sequences where `drawing`
// asks for them and the console takes them, else in cells (tests ask for
// cells where the console would take sequences). Throws BackendError when
// there is no console.
std::unique_ptr<Backend> makeConsoleBackend(Screen& screen, Drawing drawing);

}  // namespace vren::console
