#include "platform/backends/terminal/terminal_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/backend.h"

namespace vren {
namespace {

// Each also asks for bracketed paste ("ESC [ ? 2004 h", terminal_paste.h)
// and gives it back when leaving ("ESC [ ? 2004 l").
constexpr std::string_view kShowOwnScreen = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?2004h";
// The screen is cleared before it is left: where there is no alternate
// screen after all (GNU screen as it comes, tmux with alternate-screen off,
// a terminal set not to have one) the switch back does nothing, and the
// picture would stay under the prompt; where there is one, what is cleared
// is the composer's own screen, which goes anyway.
constexpr std::string_view kLeaveOwnScreen = "\x1b[?2004l\x1b[0m\x1b[?7h\x1b[?25h\x1b[2J\x1b[H\x1b[?1049l";
constexpr std::string_view kShowOnScreen = "\x1b[?25l\x1b[?7l\x1b[?2004h";
constexpr std::string_view kLeaveAndClear = "\x1b[?2004l\x1b[0m\x1b[?7h\x1b[?25h\x1b[2J\x1b[H";


// Signals that end the process, sent to it or raised by its own faults.
constexpr int kRestoreSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// What a signal handler needs to give the terminal back. A handler cannot
// reach the device object, so this one record is shared with it.
struct SignalRestore {
    std::atomic<int> fd{-1};
    termios saved{};
    std::atomic<bool> screenShown{false};
    std::atomic<const std::string_view*> leaveScreen{&kLeaveOwnScreen};
    struct sigaction previous[std::size(kRestoreSignals)]{};
    bool installed[std::size(kRestoreSignals)]{};
};
SignalRestore restoreRecord;

void putBackTerminal(int fd) {
    if (restoreRecord.screenShown.exchange(false)) {
        const std::string_view leave = *restoreRecord.leaveScreen.load();
        [[maybe_unused]] const auto written = ::write(fd, leave.data(), leave.size());
    }
    ::tcsetattr(fd, TCSAFLUSH, &restoreRecord.saved);
}

bool isFault(int signal) { return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL; }

// Gives the terminal back, then hands the signal on to whoever had it before
// (the default action ends the process; a sanitizer reports the fault).
void restoreOnSignal(int signal, siginfo_t* info, void*) {
    const int fd = restoreRecord.fd.exchange(-1);
    if (fd >= 0) putBackTerminal(fd);
    for (std::size_t i = 0; i < std::size(kRestoreSignals); ++i) {
        if (kRestoreSignals[i] == signal && restoreRecord.installed[i]) {
            ::sigaction(signal, &restoreRecord.previous[i], nullptr);
        }
    }
    // A fault the processor raised comes again when the handler returns;
    // anything sent is sent again.
    const bool raisedByFault = isFault(signal) && info != nullptr && info->si_code > 0;
    if (!raisedByFault) ::raise(signal);
}

void installSignalRestore() {
    for (std::size_t i = 0; i < std::size(kRestoreSignals); ++i) {
        struct sigaction current{};
        ::sigaction(kRestoreSignals[i], nullptr, &current);
        if (current.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup: stays ignored
        struct sigaction action{};
        action.sa_sigaction = restoreOnSignal;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        restoreRecord.installed[i] = ::sigaction(kRestoreSignals[i], &action, &restoreRecord.previous[i]) == 0;
    }
}

void removeSignalRestore() {
    for (std::size_t i = 0; i < std::size(kRestoreSignals); ++i) {
        if (restoreRecord.installed[i]) ::sigaction(kRestoreSignals[i], &restoreRecord.previous[i], nullptr);
        restoreRecord.installed[i] = false;
    }
}

// As kilo does: bytes as they are typed, nothing echoed, no signal keys, no
// translation of input or output.
termios rawMode(termios mode) {
    mode.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_cflag |= CS8;
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    // With the file non-blocking, VMIN 1 makes an empty read fail with EAGAIN,
    // so that a read of 0 bytes means the terminal has hung up.
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

std::string errorText(const std::string& what) { return what + " (" + std::strerror(errno) + ")"; }

}  // namespace

std::unique_ptr<TerminalDevice> TerminalDevice::openStandard() {
    bool standardTerminal = false;
    for (const int standard : {STDOUT_FILENO, STDIN_FILENO}) {
        if (!::isatty(standard)) continue;
        standardTerminal = true;
        if (const char* name = ::ttyname(standard)) {
            try {
                return std::make_unique<TerminalDevice>(name);
            } catch (const BackendError&) {
            }
        }
    }
    try {
        return std::make_unique<TerminalDevice>("/dev/tty");
    } catch (const BackendError& e) {
        throw BackendError(standardTerminal ? std::string("the terminal cannot be used: ") + e.what()
                                            : std::string("the terminal display needs a terminal: standard output "
                                                          "and input are not terminals, and ") + e.what());
    }
}

TerminalDevice::TerminalDevice(const std::filesystem::path& path) {
    if (restoreRecord.fd.load() >= 0) throw BackendError("a terminal is already in use");
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw BackendError(errorText(path.string() + " cannot be opened"));
    termios found{};
    if (!::isatty(fd_) || ::tcgetattr(fd_, &found) != 0) {
        ::close(fd_);
        throw BackendError(path.string() + " is not a terminal");
    }
    const termios raw = rawMode(found);
    restoreRecord.saved = found;
    restoreRecord.fd.store(fd_);
    installSignalRestore();
    // What came before the switch stays to be read: a door's client speaks
    // telnet as soon as it has connected, before the composer has started.
    if (::tcsetattr(fd_, TCSANOW, &raw) != 0) {
        const std::string reason = errorText(path.string() + " cannot be switched to raw input");
        restore({});
        ::close(fd_);
        throw BackendError(reason);
    }
}

TerminalDevice::~TerminalDevice() {
    restore({});
    ::close(fd_);
}

TerminalSize TerminalDevice::size() const {
    winsize window{};
    if (::ioctl(fd_, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0) {
        return {kTextColumns, kTextRows};
    }
    return {window.ws_col, window.ws_row};
}

std::string TerminalDevice::showScreenSequence(bool ownScreen) {
    restoreRecord.leaveScreen.store(ownScreen ? &kLeaveOwnScreen : &kLeaveAndClear);
    restoreRecord.screenShown.store(true);
    return std::string(ownScreen ? kShowOwnScreen : kShowOnScreen);
}

bool TerminalDevice::sendSome(std::string& bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.erase(0, static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            return written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
    return true;
}

bool TerminalDevice::receive(std::string& bytes) {
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got > 0) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
}

void TerminalDevice::restore(const std::string& unsent) {
    if (restored_) return;
    restored_ = true;
    const int fd = restoreRecord.fd.exchange(-1);
    if (fd < 0) return;  // a signal got there first
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string rest = unsent;
    sendSome(rest);
    putBackTerminal(fd);
    removeSignalRestore();
}

}  // namespace vren
