#include "platform/backends/backend_maker.h"

#include <unistd.h>

#include "platform/backends/headless/headless_backend.h"
#include "platform/backends/terminal/terminal_backend.h"
#ifdef _WIN32
#include "platform/backends/gdi/gdi_backend.h"
#else
#include "platform/window/window_loader.h"
#endif

namespace vren {
namespace {

bool startedInTerminal() { return ::isatty(STDOUT_FILENO); }
bool alwaysThere() { return true; }

struct DisplayBackend {
    DisplayKind kind;
    std::unique_ptr<Backend> (*make)(Screen& screen);
    // Whether an automatic choice tries it.
    bool (*worthTrying)();
};

// In the order an automatic choice tries them; headless last, since it
// always opens.
#ifdef _WIN32
// On Windows the window is GDI's, linked in, and the terminal the console.
constexpr DisplayBackend kBackends[] = {
    {DisplayKind::sdl, makeGdiBackend, gdiAvailable},
    {DisplayKind::terminal, makeTerminalBackend, startedInTerminal},
    {DisplayKind::headless, makeHeadlessBackend, alwaysThere},
};
#else
constexpr DisplayBackend kBackends[] = {
    {DisplayKind::sdl, openWindowBackend, windowAvailable},
    {DisplayKind::terminal, makeTerminalBackend, startedInTerminal},
    {DisplayKind::headless, makeHeadlessBackend, alwaysThere},
};
#endif

constexpr const char* kNothingToShowOn =
    "no display to open a window on and no terminal to draw in "
    "(VREN_DISPLAY=headless with a key script in VREN_KEYS runs without either)";

std::unique_ptr<Backend> firstThatOpens(Screen& screen, bool scripted) {
    for (const DisplayBackend& backend : kBackends) {
        if (!backend.worthTrying()) continue;
        // Headless, nobody could type: only a key script can drive the run.
        if (backend.kind == DisplayKind::headless && !scripted) break;
        try {
            return backend.make(screen);
        } catch (const BackendError&) {
        }
    }
    throw BackendError(kNothingToShowOn);
}

}  // namespace

std::unique_ptr<Backend> makeBackend(DisplayKind kind, bool scripted, Screen& screen) {
    for (const DisplayBackend& backend : kBackends) {
        if (backend.kind == kind) return backend.make(screen);
    }
    // A kind this system's build does not have.
    if (kind != DisplayKind::automatic) throw BackendError("this display is not offered on this system");
    return firstThatOpens(screen, scripted);
}

}  // namespace vren
