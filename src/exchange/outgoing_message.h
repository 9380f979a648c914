// The accepted message, stored as record 1 of \VREN\VREN-OUT.DAT.
#pragma once

#include <string_view>

namespace vren {

struct Composer;

void writeOutgoingMessage(Composer& c, std::string_view kind, std::string_view subject);

}  // namespace vren
