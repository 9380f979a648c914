// Placeholder until this piece is built.
#include "exchange/outgoing_message.h"
#include "platform/run_end.h"
#include "run/composer.h"

namespace vren {
void writeOutgoingMessage(Composer&, std::string_view, std::string_view) {}
}  // namespace vren
