// Reading the hand-over record and splitting its incoming text.
#pragma once

#include "core/composer.h"

namespace vren {

// Reads record 1 of \VREN\VREN-IN.DAT; runs the new-game setup when asked
// for (which may end the run), otherwise splits messageText at ":" into
// incomingLines.
Next processHandover(Composer& c);

}  // namespace vren
