// The window backend lives in a module of its own (vren-window.so, linked
// against SDL), opened only when a window is asked for or tried, so a
// headless or terminal run never maps the window library and its many
// dependencies. This is what the module offers the program; the module's
// undefined symbols (the screen, Ctrl-Break, the palette) are resolved
// against the program, which exports them.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace vren {

struct WindowModule {
    // Changes whenever this struct or what it points to changes, so an old
    // module next to a new program is refused instead of misused.
    int interfaceVersion;
    // Whether a window can be opened (a display answers); opens none.
    bool (*available)();
    // Opens the window. Throws BackendError.
    std::unique_ptr<Backend> (*open)(Screen& screen);
};

inline constexpr int kWindowModuleInterface = 2;
inline constexpr const char* kWindowModuleEntry = "vren_window_module";

}  // namespace vren

// The module's one exported function.
extern "C" const vren::WindowModule* vren_window_module();
