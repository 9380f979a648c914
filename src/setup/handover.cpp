// Placeholder until this piece is built.
#include "setup/handover.h"
#include "platform/run_end.h"
#include "run/composer.h"

namespace vren {
bool asksForNewGame(const HandoverRecord&) { return false; }
void processHandover(Composer&) {}
}  // namespace vren
