#include "platform/files/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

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
    case EDQUOT: return "Disk full";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return "Path/File access error";
    case EWOULDBLOCK: return "Permission denied";
    case EMFILE:
    case ENFILE: return "Too many files";
    case EIO:
    case ENXIO:
    case ENODEV: return "Device I/O error";
    default: return std::strerror(error);
    }
}

int writeAll(int fd, std::string_view data, std::uint64_t offset) {
    while (!data.empty()) {
        const ssize_t done = ::pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset));
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (done == 0) return ENOSPC;
        data.remove_prefix(static_cast<std::size_t>(done));
        offset += static_cast<std::uint64_t>(done);
    }
    return 0;
}

std::int64_t readAll(int fd, char* into, std::size_t size, std::uint64_t offset) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t done = ::pread(fd, into + got, size - got, static_cast<off_t>(offset + got));
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return -1;
        if (done == 0) break;
        got += static_cast<std::size_t>(done);
    }
    return static_cast<std::int64_t>(got);
}

int openForReading(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

int wrongKindError(mode_t mode) { return S_ISDIR(mode) ? EISDIR : ENXIO; }

int lockBothWays(int fd, bool forWriting) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno;
    struct flock whole {};
    whole.l_type = forWriting ? F_WRLCK : F_RDLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return 0;
    if (errno == EINVAL && ::fcntl(fd, F_SETLK, &whole) == 0) return 0;
    return errno == EACCES || errno == EAGAIN ? EWOULDBLOCK : errno;
}

void syncFolder(const std::filesystem::path& folder) {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) ::fsync(dir), ::close(dir);
}

bool stopsAt(std::string_view step) {
    const char* stopAt = std::getenv("VREN_TEST_STOP_AT");
    return stopAt != nullptr && step == stopAt;
}

void reachStep(std::string_view step) {
    if (stopsAt(step)) ::kill(::getpid(), SIGKILL);
}

}  // namespace vren
