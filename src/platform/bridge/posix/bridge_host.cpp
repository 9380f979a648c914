// The bridge's waits on POSIX systems. One pipe wakes every wait: the
// handlers of SIGINT and SIGTERM write to it (and mark the bridge as
// interrupted), and so does SIGCHLD, so waiting for the composer and for a
// change in the folder are both a poll() that costs nothing until something
// happens. On Linux inotify announces the folder's changes, unless the
// folder lies on a network file system, whose other writers it never sees.
#include "platform/bridge/bridge_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#ifdef __linux__
#include <sys/inotify.h>
#include <sys/vfs.h>
#endif

extern char** environ;

namespace vren {
namespace {

int wakePipe[2] = {-1, -1};
volatile sig_atomic_t interruptedFlag = 0;

void wake(int signal) {
    const int saved = errno;
    if (signal != SIGCHLD) interruptedFlag = 1;
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
    errno = saved;
}

void drain(int fd) {
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

#ifdef __linux__
// File systems whose changes may come from another machine.
bool onNetworkFileSystem(const std::filesystem::path& folder) {
    struct statfs info{};
    if (::statfs(folder.c_str(), &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969:       // NFS
    case 0x517B:       // SMB
    case 0xFF534D42:   // CIFS
    case 0xFE534D42:   // SMB2
    case 0x65735546:   // FUSE (sshfs and the like)
    case 0x01021997:   // 9P
    case 0x786F4256:   // VirtualBox shared folders
        return true;
    default:
        return false;
    }
}
#endif

std::filesystem::path ownProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

// The exchange file opened once with `mode`, never through a link, and
// only when that opening is a plain file; -1 otherwise.
int openExchange(const std::filesystem::path& file, int mode, struct stat& info) {
    const int fd = ::open(file.c_str(), mode | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::chrono::milliseconds ageOf(const struct stat& info) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto age = std::chrono::seconds(now.tv_sec - info.st_mtim.tv_sec) +
                     std::chrono::nanoseconds(now.tv_nsec - info.st_mtim.tv_nsec);
    return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(age));
}

// The folder itself locked (its real place, whatever name leads to it);
// -1 when another bridge holds it. A file system without such locks (some
// network ones) is served unclaimed, as before: refusing there would stop
// every bridge on it.
int claimFolder(const std::filesystem::path& folder, bool& alone) {
    alone = true;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    alone = errno != EWOULDBLOCK;
    ::close(fd);
    return -1;
}

}  // namespace

std::optional<ExchangeFile> readExchangeFile(const std::filesystem::path& file, std::size_t limit_bytes) {
    struct stat info{};
    const int fd = openExchange(file, O_RDONLY, info);
    if (fd < 0) return std::nullopt;
    ExchangeFile read;
    read.age = ageOf(info);
    read.bytes.resize(limit_bytes + 1);
    std::size_t got = 0;
    while (got < read.bytes.size()) {
        const ssize_t part = ::pread(fd, read.bytes.data() + got, read.bytes.size() - got, static_cast<off_t>(got));
        if (part < 0 && errno == EINTR) continue;
        if (part < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (part == 0) break;
        got += static_cast<std::size_t>(part);
    }
    ::close(fd);
    read.bytes.resize(got);
    return read;
}

bool rewriteInPlace(const std::filesystem::path& file, std::size_t file_bytes, std::size_t offset,
                    std::string_view bytes) {
    struct stat info{};
    const int fd = openExchange(file, O_WRONLY, info);
    if (fd < 0) return false;
    const bool fits = static_cast<std::size_t>(info.st_size) == file_bytes && offset + bytes.size() <= file_bytes;
    std::size_t done = 0;
    while (fits && done < bytes.size()) {
        const ssize_t part =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (part < 0 && errno == EINTR) continue;
        if (part <= 0) break;
        done += static_cast<std::size_t>(part);
    }
    ::close(fd);
    return fits && done == bytes.size();
}

struct BridgeHost::System {
    int claim = -1;     // the folder's lock, or -1
    bool alone = true;
    int watch = -1;     // the inotify descriptor, or -1
    pid_t child = -1;
    bool networked = false;
};

BridgeHost::BridgeHost(const std::filesystem::path& folder) : system_(std::make_unique<System>()) {
    if (wakePipe[0] < 0 && ::pipe(wakePipe) == 0) {
        for (int fd : wakePipe) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        for (int fd : wakePipe) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction action{};
    action.sa_handler = wake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGCHLD}) ::sigaction(signal, &action, nullptr);
    system_->claim = claimFolder(folder, system_->alone);
#ifdef __linux__
    system_->networked = onNetworkFileSystem(folder);
    system_->watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (system_->watch >= 0 &&
        ::inotify_add_watch(system_->watch, folder.c_str(), IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_ATTRIB) < 0) {
        ::close(system_->watch);
        system_->watch = -1;
    }
#else
    (void)folder;
#endif
}

BridgeHost::~BridgeHost() {
    if (system_->watch >= 0) ::close(system_->watch);
    if (system_->claim >= 0) ::close(system_->claim);
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGCHLD}) ::sigaction(signal, &action, nullptr);
}

bool BridgeHost::servesAlone() const { return system_->alone; }

bool BridgeHost::announced() const { return system_->watch >= 0 && !system_->networked; }

bool BridgeHost::interrupted() const { return interruptedFlag != 0; }

void BridgeHost::wait(std::optional<std::chrono::milliseconds> timeout) {
    if (interrupted()) return;
    std::vector<pollfd> fds{{wakePipe[0], POLLIN, 0}};
    if (system_->watch >= 0) fds.push_back({system_->watch, POLLIN, 0});
    const int limit = timeout ? static_cast<int>(timeout->count()) : -1;
    if (::poll(fds.data(), fds.size(), limit) > 0) {
        for (const auto& fd : fds) {
            if (fd.revents != 0) drain(fd.fd);
        }
    }
}

std::string BridgeHost::startComposer(const ComposerCall& call) {
    const std::filesystem::path program = ownProgram();
    if (program.empty()) return "cannot find this program's own file";
    const std::string drive = "VREN_DRIVE=" + call.drive.string();
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "VREN_DRIVE=", 11) != 0) environment.push_back(*variable);
    }
    environment.push_back(const_cast<char*>(drive.c_str()));
    environment.push_back(nullptr);
    std::string name = program.string();
    std::string argument = call.argument;
    char* arguments[] = {name.data(), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int failure = posix_spawn_file_actions_addchdir_np(&actions, call.folder.c_str());
    pid_t child = -1;
    if (failure == 0) failure = posix_spawn(&child, name.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) return std::strerror(failure);
    system_->child = child;
    return {};
}

std::optional<int> BridgeHost::waitForComposer(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(system_->child, &status, WNOHANG);
        if (done == system_->child) {
            system_->child = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
        }
        if (done < 0 && errno != EINTR) return 255;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd fd{wakePipe[0], POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) > 0) drain(wakePipe[0]);
    }
}

// A new window of the composer comes up in front with the focus on the
// desktops it is made for; the window module raises it when it opens.
bool BridgeHost::bringComposerToFront() { return true; }

}  // namespace vren
