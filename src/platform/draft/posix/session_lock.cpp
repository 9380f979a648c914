// A session's lock on a POSIX system: flock, which the kernel drops when the
// last descriptor of the open file goes, with the process or without it.
#include "platform/draft/session_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vren {

bool SessionLock::take(const std::filesystem::path& file) {
    release();
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Locked, and still the file the path names: a lock taken just as its
    // holder removed the file would mark nothing.
    struct stat locked {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &locked) != 0 || ::stat(file.c_str(), &named) != 0 ||
        locked.st_ino != named.st_ino || locked.st_dev != named.st_dev) {
        ::close(fd);
        return false;
    }
    native_ = fd;
    file_ = file;
    return true;
}

void SessionLock::release() {
    if (native_ == kNone) return;
    ::unlink(file_.c_str());  // while still held: nobody takes a lock of a file on its way out
    ::close(static_cast<int>(native_));
    native_ = kNone;
}

bool SessionLock::heldElsewhere(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

}  // namespace vren
