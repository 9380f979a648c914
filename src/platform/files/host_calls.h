// The host system's file calls, as the file layer uses them: the one place
// where the file layer meets the operating system. posix/host_calls.cpp
// implements them with POSIX calls; another system's implementation stands
// beside it in a folder of its own (windows/), and nothing above this header
// changes. The build compiles exactly one of them.
//
// Errors: every call that can fail returns 0 or an error number of <cerrno>
// (ENOENT, EACCES, ENOSPC, EWOULDBLOCK, ...); an implementation maps its
// system's own codes onto these, and failureText() (file_io.h) turns them
// into the failure texts. Files are reached through a Handle, which closes
// its file (and so drops its locks) when it goes.
//
// What each implementation provides, beyond plain reads and writes at an
// offset:
// - opening never blocks: a pipe, a device or a folder opens (or fails) at
//   once and its status says what it is;
// - a file's identity (device and file number), its size, its links count,
//   its owner, group and permission bits (rwxrwxrwx as 0777; a system
//   without them gives what they would say: 0666, or 0444 read-only);
// - locks that every sharing program sees, taken without waiting;
// - flushing a file's data and a folder's entries;
// - allocating a range ahead, so a full disk says so before a byte changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/host_handle.h"

namespace vren::host {

enum class FileKind { regular, folder, other };

// What the file layer needs of a file's status.
struct FileStatus {
    FileKind kind = FileKind::other;
    std::uint64_t size = 0;
    std::uint64_t device = 0;      // device and file number together name
    std::uint64_t fileNumber = 0;  // the file, whatever path reaches it
    std::uint64_t links = 1;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t mode = 0;        // permission bits, 07777
};

inline bool sameFile(const FileStatus& a, const FileStatus& b) {
    return a.device == b.device && a.fileNumber == b.fileNumber;
}

// The status of an open file, and of the file a path names (links followed).
int status(const Handle& file, FileStatus& into);
int pathStatus(const std::filesystem::path& path, FileStatus& into);
// The same, and whether the path itself is a link (a path that is none needs
// one look where a link takes two).
int pathStatus(const std::filesystem::path& path, FileStatus& into, bool& isLink);

// Opens for reading only.
int openForReading(const std::filesystem::path& path, Handle& into);
// Opens for reading and writing, creating a missing file (mode 0666 less the
// host's mask), or for reading only where writing is refused; `forWriting`
// says which, and `created` whether this open made the file. Refused for
// both: the refusal to write, not "not found".
int openRecordFile(const std::filesystem::path& path, Handle& into, bool& forWriting, bool& created);
// Opens an existing file for writing without creating, shortening or
// otherwise changing it: whether this user may write it.
int openExistingForWriting(const std::filesystem::path& path, Handle& into);
// Creates `path` (or empties it) for writing, readable and writable by the
// owner only; a link in its place is refused, never followed.
int createPrivateFile(const std::filesystem::path& path, Handle& into);

// Reads up to into.size() bytes at `offset`; `got` is fewer only where the
// file ends.
int readAt(const Handle& file, std::span<char> into, std::uint64_t offset, std::size_t& got);
// Writes all of `data` at `offset`; ENOSPC for a write the disk took in part.
int writeAt(const Handle& file, std::string_view data, std::uint64_t offset);
// The file's data on the disk.
int flushData(const Handle& file);
int setLength(const Handle& file, std::uint64_t length);
// Allocates the blocks of [offset, offset + size) without changing the
// file's length; where the file system cannot, a file that grows is
// extended instead. EFBIG past the process's file size limit.
int makeSpace(const Handle& file, std::uint64_t offset, std::uint64_t size, std::uint64_t oldSize);

// Takes the file's lock without waiting: shared for reading, exclusive for
// writing, in every style the system's programs use, so each of them sees
// the file as held. 0, or EWOULDBLOCK when another process holds it.
int lock(const Handle& file, bool forWriting);

int setMode(const Handle& file, std::uint32_t mode);

int removeFile(const std::filesystem::path& path);
// Whether this user may create and remove files in `folder`.
bool folderWritable(const std::filesystem::path& folder);
// Flushes a folder's entries (after a create or a removal in it).
void syncFolder(const std::filesystem::path& folder);

// The plain form of a path, which the standard library's path operations
// take: on Windows a path in the extended form (\\?\C:\..., \\?\UNC\server\...)
// without its prefix; elsewhere the path as it is.
std::filesystem::path plainPath(const std::filesystem::path& path);

// Ends this process at once, as a kill would: no clean-up, no flushing.
[[noreturn]] void killSelf();

}  // namespace vren::host
