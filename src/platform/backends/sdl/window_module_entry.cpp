// The window module's entry: what the program finds with dlsym after it
// opened vren-window.so.
#include "platform/window/window_module.h"

#include "platform/backends/sdl/sdl_backend.h"

namespace {

const vren::WindowModule kModule{
    vren::kWindowModuleInterface,
    vren::sdlAvailable,
    vren::makeSdlBackend,
};

}  // namespace

extern "C" const vren::WindowModule* vren_window_module() { return &kModule; }
