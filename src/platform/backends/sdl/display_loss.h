// When the window's display goes away under the composer: another program
// destroys the window, or the X server ends (a closed session, a crash).
// Xlib's own handlers would print a raw error report and exit; these keep
// the draft of the unsent message and end the run the documented way:
//   - the window destroyed: an end from outside (OutsideEnd::windowDestroyed,
//     status 129), acted on at the next poll; the X errors about the lost
//     window that follow, up to SDL's last call, are dropped;
//   - the connection to the X server lost: Xlib allows no return, so the
//     handler writes the kept draft, says so in one line on standard error
//     and ends the process with status 129, as a hang-up.
// On other displays (Wayland) nothing is watched.
#pragma once

#include <SDL.h>

namespace vren::sdl {

// Before SDL opens the display: SDL keeps the error handler it finds and
// hands it the errors it does not want itself, to its very end, so the
// handler must be there first.
void watchForDisplayLoss();

// After the window is made: which window to watch, and SDL is asked for the
// raw window-system events that tell of its destruction.
void watchWindow(SDL_Window* window);

// When `event` says the watched window was destroyed, latches the end.
void noticeWindowDestroyed(const SDL_Event& event);

}  // namespace vren::sdl
