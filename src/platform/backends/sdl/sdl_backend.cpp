// Placeholder until the window backend is built.
#include "platform/backend.h"

namespace vren {

bool sdlAvailable() { return false; }

std::unique_ptr<Backend> makeSdlBackend(Screen&) { throw BackendError("this build has no window backend"); }

}  // namespace vren
