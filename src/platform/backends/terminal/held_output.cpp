/*
 * Diverts standard output and error into a raw pseudo-terminal and replays the bytes later. The
 * constructor swaps the streams by descriptor, collect() drains the master side into memory, and
 * release() undoes the swap before writing what was gathered. The master descriptor doubles as the
 * state: -1 means nothing is held, and collect() and release() then return at once.
 */
#include "platform/backends/terminal/held_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace vren {
namespace {

// Being a terminal is not enough: the device numbers must match too, so a stream on another
// terminal is left alone.
bool onTerminal(int stream, int terminalFd) {
    struct stat streamStat{}, terminalStat{};
    return ::isatty(stream) && ::fstat(stream, &streamStat) == 0 && ::fstat(terminalFd, &terminalStat) == 0 &&
           streamStat.st_rdev == terminalStat.st_rdev;
}

// Points `stream` at `slave`; returns the stream as it was, or -1.
int redirect(int stream, int slave) {
    // The copy gets descriptor 3 or higher, clear of the standard streams, and is closed on exec.
    const int saved = ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
    if (saved < 0) return -1;
    if (::dup2(slave, stream) < 0) {
        ::close(saved);
        return -1;
    }
    return saved;
}

void putBack(int stream, int& saved) {
    if (saved < 0) return;
    ::dup2(saved, stream);
    ::close(saved);
    saved = -1;
}

void writeAll(int fd, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (written > 0) {
            at += static_cast<std::size_t>(written);
        } else if (written < 0 && errno != EINTR) {
            return;
        }
    }
}

}  // namespace

HeldOutput::HeldOutput(int terminalFd) {
    const bool holdOutput = onTerminal(STDOUT_FILENO, terminalFd);
    const bool holdErrors = onTerminal(STDERR_FILENO, terminalFd);
    if (!holdOutput && !holdErrors) return;
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return;
    const char* name = ::grantpt(master_) == 0 && ::unlockpt(master_) == 0 ? ::ptsname(master_) : nullptr;
    slave_ = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    termios mode{};
    if (slave_ < 0 || ::tcgetattr(slave_, &mode) != 0) {
        release();
        return;
    }
    ::cfmakeraw(&mode);  // the bytes as written, line ends included
    ::tcsetattr(slave_, TCSANOW, &mode);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Text still buffered by stdio was written before the hold, so it goes out to the real streams
    // first.
    std::fflush(nullptr);
    replayTo_ = holdOutput ? STDOUT_FILENO : STDERR_FILENO;
    if (holdOutput) savedOutput_ = redirect(STDOUT_FILENO, slave_);
    if (holdErrors) savedErrors_ = redirect(STDERR_FILENO, slave_);
}

HeldOutput::~HeldOutput() { release(); }

void HeldOutput::collect() {
    if (master_ < 0) return;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(master_, chunk, sizeof chunk);
        if (got > 0) {
            held_.append(chunk, static_cast<std::size_t>(got));
        } else if (!(got < 0 && errno == EINTR)) {
            // The master does not block, so an empty one ends the loop here with an error rather
            // than a wait.
            return;
        }
    }
}

void HeldOutput::release() {
    if (master_ < 0) return;
    // Flush while the streams still point at the slave, so that buffered text is collected with
    // the rest and replayed in order.
    std::fflush(nullptr);
    collect();
    putBack(STDOUT_FILENO, savedOutput_);
    putBack(STDERR_FILENO, savedErrors_);
    if (slave_ >= 0) ::close(slave_);
    ::close(master_);
    master_ = slave_ = -1;
    writeAll(replayTo_, held_);
    held_.clear();
}

}  // namespace vren
