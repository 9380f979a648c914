#include "platform/backends/sdl/display_loss.h"

#include <SDL_syswm.h>
#include <unistd.h>

#include <string>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include "platform/draft/draft_store.h"
#include "platform/run_end.h"

namespace vren::sdl {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The X window watched (it stays named after it is gone, so that the errors
// about it are known), and the handler that was there before ours.
Window watchedWindow = 0;
XErrorHandler earlierHandler = nullptr;

bool aboutAGoneWindow(const XErrorEvent& error) {
    return error.error_code == BadWindow || error.error_code == BadDrawable;
}

// An error about the composer's own window, gone, ends the run. One about
// another window that went away (another program's, such as the owner of
// the clipboard, which may close at any moment) leaves the run alone: there
// is nothing left to do with that window.
int onXError(Display* display, XErrorEvent* error) {
    if (watchedWindow != 0 && aboutAGoneWindow(*error)) {
        if (error->resourceid == watchedWindow) requestOutsideEnd(OutsideEnd::windowDestroyed);
        return 0;
    }
    return earlierHandler ? earlierHandler(display, error) : 0;
}

[[noreturn]] int onConnectionLost(Display*) {
    const bool kept = DraftStore::writeKeptDraft();
    const char* file = DraftStore::keptDraftPath();
    const std::string line = outsideEndLine(OutsideEnd::hangUp, kept && file ? file : "");
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(outsideEndStatus(OutsideEnd::hangUp));
}
#endif

}  // namespace

void watchForDisplayLoss() {
#if defined(SDL_VIDEO_DRIVER_X11)
    const XErrorHandler previous = XSetErrorHandler(onXError);
    // A second call finds our own handler in place; keeping that as the earlier one would make
    // onXError() call itself without end.
    if (previous != onXError) earlierHandler = previous;
    XSetIOErrorHandler(onConnectionLost);
#endif
}

void watchWindow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL fills the structure only if it already carries the version the program was built with.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watchedWindow = info.info.x11.window;
    // SDL leaves these events off by default, and noticeWindowDestroyed() needs them.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

void noticeWindowDestroyed(const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && watchedWindow != 0 && x.xdestroywindow.window == watchedWindow) {
        requestOutsideEnd(OutsideEnd::windowDestroyed);
    }
#else
    (void)event;
#endif
}

}  // namespace vren::sdl
