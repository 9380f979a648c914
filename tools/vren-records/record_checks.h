// The record files a run opens, checked as the run opens them: the
// configuration file (its own player; its boards when a new game is asked
// for), the hand-over record, and the outgoing file the accepted message
// goes to. A missing configuration or hand-over file is a problem too: the
// run creates it empty and goes on without what it should have held.
#pragma once

#include "check_run.h"

namespace vren::records {

Configuration checkConfiguration(CheckRun& run);
void checkHandover(CheckRun& run);
void checkOutgoing(CheckRun& run);

}  // namespace vren::records
