// Placeholder until this piece is built.
#include "exchange/message_id.h"
#include "platform/run_end.h"
#include "run/composer.h"

namespace vren {
void makeMessageId(Composer&) {}
}  // namespace vren
