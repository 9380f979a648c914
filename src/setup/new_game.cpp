// Placeholder until this piece is built.
#include "setup/new_game.h"
#include "platform/run_end.h"
#include "run/composer.h"

namespace vren {
void runNewGameSetup(Composer&) { endRun(); }
}  // namespace vren
