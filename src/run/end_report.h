// What main() does when a run has ended: the failure line, "*Break*", the key
// wait of an interactive failure.
#pragma once

#include <string>

namespace vren {

struct FailureStop;
struct Platform;

// "<text> in line No line number in module VRENMESS at address XXXX:XXXX".
std::string failureLine(const FailureStop& failure);

// "vrenmess: <what failed>: <text>", the line for standard error; without a
// detail it names the failure alone.
std::string errorLine(const FailureStop& failure);

// Writes the failure line on a new line at the text cursor and to standard
// output, the error line to standard error, closes all files and, when
// interactive, waits for a key.
void reportFailure(Platform& platform, const FailureStop& failure);
// Drops typed keys, writes "*Break*" at the text cursor, closes all files.
void reportBreak(Platform& platform);

}  // namespace vren
