// The host file calls that the image and record code share: host errors into
// failure texts, whole reads and writes at an offset, flushing a folder, and
// the named steps of a write at which a test can kill the process.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vren {

// The failure text for a host error of an operation on a file.
std::string failureText(int error);

// Writes all of `data` at `offset`; 0, the errno of a failure, or ENOSPC for
// a write the disk could take only in part.
int writeAll(int fd, std::string_view data, std::uint64_t offset);
// Reads up to `size` bytes at `offset` into `into`; the bytes read, or -1
// with errno set. Fewer only where the file ends.
std::int64_t readAll(int fd, char* into, std::size_t size, std::uint64_t offset);

// Opens for reading without ever blocking on a pipe or a device; -1 and errno.
int openForReading(const std::filesystem::path& path);
// The errno that stands for a file of the wrong kind (folder, pipe, device).
int wrongKindError(mode_t mode);

// Takes both lock styles, so a program that uses flock() and one that uses
// POSIX record locks (fcntl, lockf, file servers) each see the file as held:
// 0, or EWOULDBLOCK when another process holds it. The record lock belongs to
// the descriptor (not the process) and goes with its close().
int lockBothWays(int fd, bool forWriting);

// Flushes a folder's entries (after a create, rename or unlink in it).
void syncFolder(const std::filesystem::path& folder);

// The steps of a write, in order. With VREN_TEST_STOP_AT set to a step's
// name the process kills itself there, so tests can look at what a kill at
// that moment leaves behind and at what the next run makes of it.
namespace writeStep {
inline constexpr std::string_view kTemporaryWritten = "temporary-written";
inline constexpr std::string_view kRenamed = "renamed";
inline constexpr std::string_view kJournalWritten = "journal-written";
inline constexpr std::string_view kSpaceMade = "space-made";
inline constexpr std::string_view kHalfWritten = "half-written";
inline constexpr std::string_view kRecordWritten = "record-written";
}  // namespace writeStep
void reachStep(std::string_view step);
// Whether this process is to stop at `step`.
bool stopsAt(std::string_view step);

}  // namespace vren
