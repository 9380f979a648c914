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

// The makers that take nothing of the settings.
template <std::unique_ptr<Backend> (*make)(Screen&)>
std::unique_ptr<Backend> onScreen(Screen& screen, const Settings&) {
    return make(screen);
}

std::unique_ptr<Backend> terminal(Screen& screen, const Settings& settings) {
    return makeTerminalBackend(screen, settings.escapeWait);
}

struct DisplayBackend {
    DisplayKind kind;
    std::unique_ptr<Backend> (*make)(Screen& screen, const Settings& settings);
    // Whether an automatic choice tries it.
    bool (*worthTrying)();
};

// In the order an automatic choice tries them; headless last, since it
// always opens.
#ifdef _WIN32
// On Windows the window is GDI's, linked in, and the terminal the console.
constexpr DisplayBackend kBackends[] = {
    {DisplayKind::sdl, onScreen<makeGdiBackend>, gdiAvailable},
    {DisplayKind::terminal, terminal, startedInTerminal},
    {DisplayKind::headless, onScreen<makeHeadlessBackend>, alwaysThere},
};
#else
constexpr DisplayBackend kBackends[] = {
    {DisplayKind::sdl, onScreen<openWindowBackend>, windowAvailable},
    {DisplayKind::terminal, terminal, startedInTerminal},
    {DisplayKind::headless, onScreen<makeHeadlessBackend>, alwaysThere},
};
#endif

constexpr const char* kNothingToShowOn =
    "no display to open a window on and no terminal to draw in "
    "(VREN_DISPLAY=headless with a key script in VREN_KEYS runs without either)";

std::unique_ptr<Backend> firstThatOpens(Screen& screen, bool scripted, const Settings& settings) {
    for (const DisplayBackend& backend : kBackends) {
        if (!backend.worthTrying()) continue;
        // Headless, nobody could type: only a key script can drive the run.
        if (backend.kind == DisplayKind::headless && !scripted) break;
        try {
            return backend.make(screen, settings);
        } catch (const BackendError&) {
        }
    }
    throw BackendError(kNothingToShowOn);
}

}  // namespace

std::unique_ptr<Backend> makeBackend(DisplayKind kind, bool scripted, Screen& screen, const Settings& settings) {
    for (const DisplayBackend& backend : kBackends) {
        if (backend.kind == kind) return backend.make(screen, settings);
    }
    // A kind this system's build does not have.
    if (kind != DisplayKind::automatic) throw BackendError("this display is not offered on this system");
    return firstThatOpens(screen, scripted, settings);
}

}  // namespace vren
