// What the image and record code share above the host calls: host errors
// into failure texts, and the named steps of a write at which a program
// built for the tests can be made to kill itself (test_hooks.h).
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

// The steps of a write, in order. A test can have a program built for it
// kill itself at one (testHooks::stopsAt), to look at what a kill at that
// moment leaves behind and at what the next run makes of it.
namespace writeStep {
inline constexpr std::string_view kJournalWritten = "journal-written";
inline constexpr std::string_view kSpaceMade = "space-made";
inline constexpr std::string_view kHalfWritten = "half-written";
inline constexpr std::string_view kRecordWritten = "record-written";
}  // namespace writeStep
// Kills the process where a test asked for a stop at `step`.
void reachStep(std::string_view step);

}  // namespace vren
