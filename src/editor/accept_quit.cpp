// Placeholder until this piece is built.
#include "editor/accept_quit.h"
#include "platform/run_end.h"
#include "run/composer.h"

namespace vren {
void acceptMessage(Composer&) { endRun(); }
void confirmQuit(Composer&) { endRun(); }
}  // namespace vren
