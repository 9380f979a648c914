// The incoming message turned into a quoted reply.
#pragma once

namespace vren {

struct Composer;

void importIncomingMessage(Composer& c);

}  // namespace vren
