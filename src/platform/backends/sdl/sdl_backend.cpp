#include "platform/backends/sdl/sdl_backend.h"

#include <cstdlib>
#include <string>

#include "platform/backends/sdl/display_loss.h"

namespace vren::sdl {

void cannotOpen(const std::string& what) {
    throw BackendError("cannot open a window: " + what + ": " + SDL_GetError());
}

namespace {

// SDL falls back to drivers that draw into memory when no display answers;
// a window nobody can see would wait for keys nobody can type. They are
// used only when SDL_VIDEODRIVER asks for them by name (as tests do).
bool showsWindows(const char* driver) {
    const std::string name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy") return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && std::string(asked).find(name) != std::string::npos;
}

}  // namespace

VideoSubsystem::VideoSubsystem() {
    // SIGINT is the program's Ctrl-Break and SIGTERM ends it; SDL must not
    // turn them into window events. Waiting for a key is no reason to keep
    // the desktop awake, nor to hide the window from the compositor.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The picture is drawn into the window surface by the program itself,
    // so that only what changed is sent: no graphics driver is needed.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Closing the window is a question for the composer, not a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    watchForDisplayLoss();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) cannotOpen("no video");
    if (!showsWindows(SDL_GetCurrentVideoDriver())) {
        const std::string driver = SDL_GetCurrentVideoDriver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw BackendError("cannot open a window: no display (SDL found only its \"" + driver + "\" video driver)");
    }
}

VideoSubsystem::~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

}  // namespace vren::sdl

namespace vren {

bool sdlAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(x11 && *x11) && !(wayland && *wayland)) return false;
    try {
        sdl::VideoSubsystem probe;
        return true;
    } catch (const BackendError&) {
        return false;
    }
}

std::unique_ptr<Backend> makeSdlBackend(Screen& screen) { return std::make_unique<sdl::SdlBackend>(screen); }

}  // namespace vren
