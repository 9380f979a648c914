// The setup of a new game: opponent, bulletin board, packet file name.
#pragma once

namespace vren {

struct Composer;

void runNewGameSetup(Composer& c);

}  // namespace vren
