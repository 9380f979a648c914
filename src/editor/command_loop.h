// The editor loop in which the player writes the message; the run ends in it.
#pragma once

namespace vren {

struct Composer;

[[noreturn]] void runEditor(Composer& c);

}  // namespace vren
