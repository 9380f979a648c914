// `vrenmess --bridge FOLDER`: serves the calls that VRENMESS.EXE makes from
// a DOS drive whose host folder is FOLDER, one at a time, until Ctrl-C.
//
// For each call it marks the exchange file as taken, runs the composer
// (this program) with VREN_DRIVE=FOLDER, the call's command line and its
// current folder, with every other VREN_* setting of the bridge's own
// environment, keeps a heartbeat in the file while the composer runs, and
// writes the exit status back; then it prints one line: the time, the
// current folder and command line, the status. A call that comes while a
// composer runs is told "busy" and served next; a damaged or hostile file is
// refused with a line, and its caller ends with status 255.
#pragma once

#include <filesystem>
#include <ostream>

namespace vren::bridge {

// The bridge's own status: 0 after Ctrl-C, 2 when FOLDER is no folder or
// another bridge serves it already (said on `errors`). Its lines go to `out`.
int runBridge(const std::filesystem::path& folder, std::ostream& out, std::ostream& errors);

}  // namespace vren::bridge
