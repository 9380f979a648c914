// Placeholder until this piece is built.
#include "exchange/import.h"
#include "platform/run_end.h"
#include "run/composer.h"

namespace vren {
void importIncomingMessage(Composer&) {}
}  // namespace vren
