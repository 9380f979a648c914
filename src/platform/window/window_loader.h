// Opens the window module (see window_module.h) the first time a window is
// asked for or tried, and keeps it for the rest of the process: the window
// backend's code lives in it. Whatever the window library prints while it
// looks for a display or opens the window is kept off standard error; a
// window that cannot open is reported once, by the caller, from the
// BackendError.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/backend.h"

namespace vren {

// Where the module is looked for: next to the program's binary, in the same
// place relative to it as in an installed tree.
std::filesystem::path windowModulePath();

// A display to open a window on is named in the environment, the module and
// the window library load, and the display answers.
bool windowAvailable();

// Throws BackendError: "cannot open a window: " and what is missing.
std::unique_ptr<Backend> openWindowBackend(Screen& screen);

}  // namespace vren
