// No display: the picture lives only in memory and in screenshots, the keys
// come only from a key script. Runs without a player (tests, fuzzing, the
// drive check) use it too.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace vren {

std::unique_ptr<Backend> makeHeadlessBackend(Screen& screen);

}  // namespace vren
