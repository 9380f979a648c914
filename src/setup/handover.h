// Reading the hand-over record and splitting its incoming text.
#pragma once

namespace vren {

struct Composer;

// Reads record 1 of \VREN\VREN-IN.DAT; runs the new-game setup when asked
// for, otherwise splits messageText at ":" into incomingLines.
void processHandover(Composer& c);

}  // namespace vren
