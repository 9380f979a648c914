// The pictures a run draws, checked against their places: the backdrop bands
// on the screen, the font's glyphs in their slots and cells, every face the
// configuration file can give a player at the writer's and the addressee's
// place. Loading and drawing are the composer's own, on the check's screen.
#pragma once

#include "check_run.h"

namespace vren::records {

void checkBackdrop(CheckRun& run);
void checkFont(CheckRun& run);
// With an absent configuration file every player gets a stock face.
void checkFaces(CheckRun& run, Configuration configuration);

}  // namespace vren::records
