/*
 * Turns host error numbers into the failure texts shown to the user, and ends the process at a
 * named write step when a test asks for it.
 */
#include "platform/files/file_io.h"

#include <cerrno>
#include <cstring>

#include "platform/files/test_hooks.h"

namespace vren {

std::string failureText(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return "Path not found";
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return "Bad file name";
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return "Disk full";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return "Path/File access error";
    // A lock held elsewhere, kept apart from the EACCES group, which means the host refused
    // access.
    case EWOULDBLOCK: return "Permission denied";
    case EMFILE:
    case ENFILE: return "Too many files";
    case EIO:
    case ENXIO:
    case ENODEV: return "Device I/O error";
    default: return std::strerror(error);
    }
}

// Through failureText() a folder reads "Path/File access error", a pipe or device "Device I/O
// error".
int wrongKindError(host::FileKind kind) { return kind == host::FileKind::folder ? EISDIR : ENXIO; }

void reachStep(std::string_view step) {
    if (testHooks::stopsAt(step)) host::killSelf();
}

}  // namespace vren
