// A fresh message identifier, hh.mm.ss.N with N from 0 to 199999, for an
// outgoing message that carries none from an incoming one.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace vren {

// The identifier for a time of day (hh:mm:ss) and a random fraction r, 0 <= r < 1:
// the time with points for colons, a point, and the whole part of r x 200000.
std::string messageIdText(std::string_view timeOfDay, float randomFraction);

// A fresh identifier: the clock's time of day and the next number of `random`.
std::string makeMessageId(const Clock& clock, Random& random);

}  // namespace vren
