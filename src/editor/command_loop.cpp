// Placeholder until this piece is built.
#include "editor/command_loop.h"
#include "platform/run_end.h"
#include "run/composer.h"

namespace vren {
void runEditor(Composer&) { endRun(); }
}  // namespace vren
