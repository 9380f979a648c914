// What the image and record code share above the host calls: host errors
// into failure texts, and the named steps of a write at which a test can
// kill the process.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/host_calls.h"

namespace vren {

// The failure text for a host error (an error number of <cerrno>) of an
// operation on a file.
std::string failureText(int error);

// The error that stands for a file of the wrong kind (folder, pipe, device).
int wrongKindError(host::FileKind kind);

// The steps of a write, in order. With VREN_TEST_STOP_AT set to a step's
// name the process kills itself there, so tests can look at what a kill at
// that moment leaves behind and at what the next run makes of it.
namespace writeStep {
inline constexpr std::string_view kJournalWritten = "journal-written";
inline constexpr std::string_view kSpaceMade = "space-made";
inline constexpr std::string_view kHalfWritten = "half-written";
inline constexpr std::string_view kRecordWritten = "record-written";
}  // namespace writeStep
void reachStep(std::string_view step);
// Whether this process is to stop at `step`.
bool stopsAt(std::string_view step);

}  // namespace vren
