// The one place a backend is made for a display kind. A new kind of
// display is one row in the table of backend_maker.cpp.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/settings.h"

namespace vren {

// The backend `kind` names; for `automatic`, the first in the table that
// is there to be used and opens (a window where a display can be opened,
// else the terminal we were started in), else headless when a key script
// (`scripted`) types the keys. Throws BackendError when the backend asked
// for cannot be made, or an automatic choice finds nothing to show on and
// nobody to type. A backend takes what it needs of `settings` (the
// terminal its escape wait).
std::unique_ptr<Backend> makeBackend(DisplayKind kind, bool scripted, Screen& screen, const Settings& settings = {});

}  // namespace vren
