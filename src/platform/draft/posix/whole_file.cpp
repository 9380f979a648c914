// A whole small file on a POSIX system: open, write, the start of its
// write-back, close, rename and mkdir only, which are safe in a signal
// handler.
#include "platform/draft/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vren {
namespace {

// The draft is kept for a run that ends before its message is sent, however
// it ends; the file's bytes are the kernel's from the write on, so only a
// power cut could cost them. Linux starts writing them to the disk at once
// without waiting for it, so leaving a line costs no disk flush; elsewhere
// the file is flushed.
int startWriteBack(int fd) {
#ifdef __linux__
    return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    return ::fsync(fd);
#endif
}

}  // namespace

bool writeWholeFile(const char* folder, const char* file, const char* temporary, const std::string& text) {
    ::mkdir(folder, 0700);  // already there, as a rule
    const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool whole = ::fchmod(fd, 0600) == 0;
    for (std::size_t done = 0; whole && done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            whole = false;
        }
    }
    whole = whole && startWriteBack(fd) == 0;
    whole = ::close(fd) == 0 && whole;
    if (whole && ::rename(temporary, file) == 0) return true;
    const int reason = errno;
    ::unlink(temporary);
    errno = reason;
    return false;
}

}  // namespace vren
