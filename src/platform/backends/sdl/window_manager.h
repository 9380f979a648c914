// Whether a window manager looks after the window. Full screen through SDL
// asks the window manager for it; on a bare X server nobody answers, and
// the window has to be moved over the whole screen by hand instead.
#pragma once

#include <SDL.h>

namespace vren::sdl {

bool windowManagerRuns(SDL_Window* window);

}  // namespace vren::sdl
