// The file layer's host calls on a POSIX system (Linux): descriptors, both
// lock styles (flock and POSIX record locks), fallocate, fdatasync.
#include "platform/files/host_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace vren::host {
namespace {

// O_NONBLOCK lets a FIFO or device open at once, so the caller can check its kind and refuse it.
// O_CLOEXEC keeps the descriptor, and the locks on it, out of programs started by exec.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int fdOf(const Handle& file) { return static_cast<int>(file.native()); }

// The result of a call that returns -1 and sets errno.
int errorOf(int result) { return result < 0 ? errno : 0; }

// Must run straight after the open, while errno still belongs to it. Assigning to `into` closes a
// file it held before; on failure `into` stays as it was.
int opened(int fd, Handle& into) {
    if (fd < 0) return errno;
    into = Handle(fd);
    return 0;
}

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::regular;
    return S_ISDIR(mode) ? FileKind::folder : FileKind::other;
}

// 07777 keeps the set-id and sticky bits too, so renameOver() can hand the old file's full mode to
// its new copy.
void fill(const struct stat& st, FileStatus& into) {
    into.kind = kindOf(st.st_mode);
    into.size = static_cast<std::uint64_t>(st.st_size);
    into.device = static_cast<std::uint64_t>(st.st_dev);
    into.fileNumber = static_cast<std::uint64_t>(st.st_ino);
    into.links = static_cast<std::uint64_t>(st.st_nlink);
    into.owner = st.st_uid;
    into.group = st.st_gid;
    into.mode = st.st_mode & 07777;
}

bool refusedForWriting(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Opening was without blocking (a FIFO with no writer would wait); reads and
// writes of a record file are to wait as on any file. Of the flags F_SETFL
// sets, the open asked for O_NONBLOCK alone, so clearing them all clears
// just that one, without asking for them first.
void blockAgain(int fd) { ::fcntl(fd, F_SETFL, 0); }

// The limit itself is allowed: with a limit of 1000 bytes, an end of 1000 fits and 1001 does not.
// A limit that cannot be read counts as none.
bool pastSizeLimit(std::uint64_t end) {
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && end > limit.rlim_cur;
}

// An existing file is opened as it is; a missing one is made by this open
// (O_EXCL), so that `created` needs no look beforehand. A name that exists
// for O_EXCL but not for opening (made meanwhile, or a link to a file not
// there yet) is opened as O_CREAT alone would, making the link's file.
int openOrCreate(const std::filesystem::path& path, bool& created) {
    created = false;
    int fd = ::open(path.c_str(), O_RDWR | kOpenFlags);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0666);
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0666);
    created = fd >= 0;
    return fd;
}

}  // namespace

// Setting kNone makes a second close harmless; without it the destructor could close a descriptor
// number the system has since given to another file.
void Handle::close() {
    if (native_ != kNone) ::close(static_cast<int>(native_));
    native_ = kNone;
}

int status(const Handle& file, FileStatus& into) {
    struct stat st {};
    if (::fstat(fdOf(file), &st) != 0) return errno;
    fill(st, into);
    return 0;
}

int pathStatus(const std::filesystem::path& path, FileStatus& into) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    fill(st, into);
    return 0;
}

int pathStatus(const std::filesystem::path& path, FileStatus& into, bool& isLink) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno;
    isLink = S_ISLNK(st.st_mode);
    if (isLink) return pathStatus(path, into);
    fill(st, into);
    return 0;
}

int openForReading(const std::filesystem::path& path, Handle& into) {
    return opened(::open(path.c_str(), O_RDONLY | kOpenFlags), into);
}

int openRecordFile(const std::filesystem::path& path, Handle& into, bool& forWriting, bool& created) {
    int fd = openOrCreate(path, created);
    forWriting = fd >= 0;
    if (fd < 0 && refusedForWriting(errno)) {
        const int refusal = errno;
        fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
        if (fd < 0 && errno == ENOENT) errno = refusal;
    }
    if (fd >= 0) blockAgain(fd);
    return opened(fd, into);
}

int openExistingForWriting(const std::filesystem::path& path, Handle& into) {
    return opened(::open(path.c_str(), O_WRONLY | kOpenFlags), into);
}

int createPrivateFile(const std::filesystem::path& path, Handle& into) {
    return opened(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600), into);
}


int readAt(const Handle& file, std::span<char> into, std::uint64_t offset, std::size_t& got) {
    got = 0;
    // pread() may return less than asked, so only 0 counts as the end. For 64 bytes at offset 64
    // of a 100-byte file, the calls give 36, then 0, and `got` is 36.
    while (got < into.size()) {
        const ssize_t done = ::pread(fdOf(file), into.data() + got, into.size() - got, static_cast<off_t>(offset + got));
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return errno;
        if (done == 0) break;
        got += static_cast<std::size_t>(done);
    }
    return 0;
}

int writeAt(const Handle& file, std::string_view data, std::uint64_t offset) {
    while (!data.empty()) {
        const ssize_t done = ::pwrite(fdOf(file), data.data(), data.size(), static_cast<off_t>(offset));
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

int flushData(const Handle& file) { return errorOf(::fdatasync(fdOf(file))); }

int setLength(const Handle& file, std::uint64_t length) {
    return errorOf(::ftruncate(fdOf(file), static_cast<off_t>(length)));
}

int makeSpace(const Handle& file, std::uint64_t offset, std::uint64_t size, std::uint64_t oldSize) {
    if (size == 0) return 0;
    const bool grows = offset + size > oldSize;
    // A write past the limit would raise SIGXFSZ, which by default ends the process, so growth is
    // checked first.
    if (grows && pastSizeLimit(offset + size)) return EFBIG;
    const int fd = fdOf(file);
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(size)) == 0) return 0;
    if (errno != EOPNOTSUPP) return errno;
    // Skipped for a range inside the file, which ftruncate() would cut short at the range's end.
    if (grows && ::ftruncate(fd, static_cast<off_t>(offset + size)) != 0) return errno;
    return 0;
}

// Both lock styles, so a program that uses flock() and one that uses POSIX
// record locks (fcntl, lockf, file servers) each see the file as held. The
// record lock is an open file description lock where the kernel has them, so
// it belongs to the descriptor (not the process) and goes with its close.
int lock(const Handle& file, bool forWriting) {
    const int fd = fdOf(file);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno;
    // The zeroed fields matter: l_start and l_len of 0 cover the whole file however far it grows,
    // and F_OFD_SETLK demands an l_pid of 0.
    struct flock whole {};
    whole.l_type = forWriting ? F_WRLCK : F_RDLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return 0;
    if (errno == EINVAL && ::fcntl(fd, F_SETLK, &whole) == 0) return 0;
    // The flock() taken first stays held after a failure here, so a caller that gives up must
    // close the file.
    return errno == EACCES || errno == EAGAIN ? EWOULDBLOCK : errno;
}

int setMode(const Handle& file, std::uint32_t mode) { return errorOf(::fchmod(fdOf(file), mode)); }

int removeFile(const std::filesystem::path& path) { return errorOf(::unlink(path.c_str())); }

bool folderWritable(const std::filesystem::path& folder) {
    // Creating an entry needs write and search permission, checked for the effective ids. An empty
    // folder is the parent of a bare file name, hence ".".
    return ::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

void syncFolder(const std::filesystem::path& folder) {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures are ignored: by the time renameOver() calls this, the rename is done.
    if (dir >= 0) ::fsync(dir), ::close(dir);
}

void killSelf() {
    ::kill(::getpid(), SIGKILL);
    ::_exit(137);
}

std::filesystem::path plainPath(const std::filesystem::path& path) { return path; }

}  // namespace vren::host
