/*
 * Runs programs as children of a test and waits for them on file descriptors (a pipe, a pidfd, an
 * inotify watch), each with a deadline, instead of sleeping. The bridge and dosbox both go through
 * start(), which makes each the leader of a process group that endProcessGroup() can kill as a
 * whole. BridgeProcess holds the read end of the bridge's output; nextLine() and waitForEnd() both
 * gather into pending_, so lines read while waiting for the end can still be fetched afterwards.
 * dosbox writes to a log in the work folder instead, and only its exit status comes back.
 */
#include "bridge_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#ifndef VRENMESS_BIN
// execve() searches no PATH, so this fallback names a program in the working directory.
#define VRENMESS_BIN "vrenmess"
#endif

extern char** environ;

namespace vren::test {
namespace {

// The VREN_ filter applies to the inherited settings alone, so a test can still pass its own
// through `more`. The map keeps each name once, and a value from `more` replaces the inherited
// one.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& more) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Splits at the first '=', because a value may hold more of them: "A=b=c" is the name A
        // with the value "b=c".
        if (!entry.starts_with("VREN_")) env[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
    }
    for (const auto& [k, v] : more) env[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : env) out.push_back(k + "=" + v);
    return out;
}

// The pointers lead into the strings of `texts`, which must therefore outlive the result and stay
// unchanged. The null pointer at the end is how execve() finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// Starts `arguments` with `environment`; its standard output and error to
// `output` (or /dev/null when -1), standard input from /dev/null. It leads a
// process group of its own, so that what it starts in turn (the bridge's
// composer) ends with it.
pid_t start(std::vector<std::string> arguments, std::vector<std::string> environment, int output) {
    // Both lists are built before the fork, so the child allocates no memory: in a test with
    // several threads another one could hold the allocator's lock at that moment.
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::setpgid(0, 0);
        const int in = ::open("/dev/null", O_RDONLY);
        // The pipe and the log are opened close-on-exec, but the copies dup2() makes are not, so
        // the program keeps them only as its descriptors 1 and 2.
        const int out = output >= 0 ? output : ::open("/dev/null", O_WRONLY);
        ::dup2(in, 0), ::dup2(out, 1), ::dup2(out, 2);
        ::alarm(120);  // never hang a test run
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);  // set on both sides, so that it holds before either goes on
    // A program that cannot be executed is not noticed here; its child ends with 127, which the
    // caller meets as an exit status.
    return pid;
}

// An exit gives 0 to 255; a death by signal gives 1000 and the signal's number, so SIGKILL (9)
// reads 1009 and cannot pass for an exit.
int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status); }

std::string dosboxPath() {
    for (const char* place : {"/usr/bin/dosbox", "/usr/games/dosbox", "/usr/local/bin/dosbox"}) {
        if (::access(place, X_OK) == 0) return place;
    }
    throw std::runtime_error("dosbox is not installed (make deps-test installs it)");
}

// Well inside ctest's limit for a test, so a hung dosbox fails the test
// that started it, and nothing of it is left.
constexpr std::chrono::seconds kDosboxDeadline{60};

// The wait status of child `pid` once it ended, or nothing when `timeout`
// passed first; its pidfd wakes the wait as it ends.
std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds timeout) {
    // Until it is reaped, the child keeps its pid, so this also works for one that has ended
    // already; its pidfd is then readable at once.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (ended < 0) throw std::runtime_error("pidfd_open failed");
    pollfd fd{ended, POLLIN, 0};
    int polled = 0;
    do {
        polled = ::poll(&fd, 1, static_cast<int>(timeout.count()));
    } while (polled < 0 && errno == EINTR);
    ::close(ended);
    int status = 0;
    // On a timeout the child is neither killed nor reaped; that is left to the caller. Otherwise
    // it has ended, and waitpid() returns without blocking.
    if (polled <= 0 || ::waitpid(pid, &status, 0) != pid) return std::nullopt;
    return status;
}

}  // namespace

void endProcessGroup(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// The parent closes its write end right after the start, since the pipe reports its end only when
// no process holds one. A bridge that says nothing in time leaves the first line empty rather than
// throwing.
BridgeProcess::BridgeProcess(const std::filesystem::path& folder, const std::map<std::string, std::string>& environment) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = start({VRENMESS_BIN, "--bridge", folder.string()}, environmentWith(environment), pipe[1]);
    ::close(pipe[1]);
    output_ = pipe[0];
    first_ = nextLine().value_or("");
}

BridgeProcess::~BridgeProcess() {
    // waitForEnd() sets the pid to -1 once it has reaped the bridge, so a number the system may
    // have given away again is not killed.
    if (pid_ > 0) endProcessGroup(pid_);
    if (output_ >= 0) ::close(output_);
}

std::optional<std::string> BridgeProcess::nextLine(std::chrono::milliseconds timeout) {
    // One deadline for the whole line, which may arrive in several pieces; each poll() gets only
    // the time left.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (pending_.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd fd{output_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char buffer[4096];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got <= 0) return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
    // One read can bring several lines: from "a\nb\nc" this call returns "a", the next returns "b"
    // without reading, and "c" stays until its newline comes.
    const std::size_t end_of_line = pending_.find('\n');
    std::string line = pending_.substr(0, end_of_line);
    pending_.erase(0, end_of_line + 1);
    return line;
}

// The positive pid reaches the bridge alone, not its group. Call it before waitForEnd() has reaped
// the bridge.
void BridgeProcess::sendInterrupt() { ::kill(pid_, SIGINT); }

int BridgeProcess::waitForEnd(std::chrono::milliseconds timeout) {
    // Its output pipe closes as it ends: waiting for that is waiting for the end.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd fd{output_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return -1;
        char buffer[4096];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got <= 0) break;
        // Reading on keeps a talkative bridge from blocking on a full pipe, and the text stays
        // available to nextLine().
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return exitStatus(status);
}

long BridgeProcess::cpuTicks() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Counting starts at the state, the file's third field, so its fields 14 and 15 are 12 and 13
    // here. Time used by the bridge's children is in other fields and does not count.
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 12) utime = std::stol(field);
        if (i == 13) stime = std::stol(field);
    }
    return utime + stime;
}

pid_t startDosbox(const std::filesystem::path& drive, const std::filesystem::path& work, const std::string& batch,
                  const std::string& display) {
    // The unnamed stream closes at the end of the statement, so the file is complete before dosbox
    // starts.
    std::ofstream(drive / "GAME.BAT", std::ios::binary) << batch;
    const auto config = work / "dosbox.conf";
    std::ofstream(config) << "[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n"
                             "[speaker]\npcspeaker=false\n[midi]\nmpu401=none\nmididevice=none\n"
                             "[dos]\nxms=false\nems=false\numb=false\n";
    std::map<std::string, std::string> settings{{"HOME", work.string()}, {"SDL_AUDIODRIVER", "dummy"}};
    if (display.empty()) {
        settings["SDL_VIDEODRIVER"] = "dummy";
    } else {
        settings["DISPLAY"] = display;
        settings["SDL_VIDEODRIVER"] = "x11";
    }
    const int log = ::open((work / "dosbox.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The commands run in order; "call" returns when the batch file ends, so that "exit" is
    // reached and dosbox leaves.
    const pid_t pid = start({dosboxPath(), "-conf", config.string(), "-c", "mount c " + drive.string(), "-c", "c:",
                             "-c", "call GAME.BAT", "-c", "exit"},
                            environmentWith(settings), log);
    ::close(log);
    return pid;
}

int runDosbox(const std::filesystem::path& drive, const std::filesystem::path& work, const std::string& batch) {
    const pid_t pid = startDosbox(drive, work, batch, "");
    const std::optional<int> status = waitForExit(pid, kDosboxDeadline);
    if (!status) endProcessGroup(pid);
    // Removed after a timeout too, so that a test can compare the drive's listing before and
    // after.
    std::filesystem::remove(drive / "GAME.BAT");
    return status ? exitStatus(*status) : -1;
}

bool waitForChange(const std::filesystem::path& folder, const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_MOVED_TO);
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The watch is set before this first look, so a change between the look and the wait is not
    // lost. Deletions and changes in subfolders raise no event here and wake nothing.
    bool held = condition();
    while (!held) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd fd{watch, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
        char events[4096];
        // Which events came does not matter, but they must be read, or the next poll() would
        // return at once.
        [[maybe_unused]] const auto got = ::read(watch, events, sizeof events);
        held = condition();
    }
    ::close(watch);
    return held;
}

std::string appendErrorLevel(const std::string& file) {
    std::string lines;
    for (int level = 0; level < 255; ++level) {
        // "if errorlevel N" holds for N and everything above, so each line also excludes N + 1. At
        // level 3 the lines for 0 to 2 fail on their second test, the line for 3 writes, and those
        // from 4 on fail on their first.
        lines += "if errorlevel " + std::to_string(level) + " if not errorlevel " + std::to_string(level + 1) +
                 " echo " + std::to_string(level) + ">>" + file + "\r\n";
    }
    return lines + "if errorlevel 255 echo 255>>" + file + "\r\n";  // there is no level 256 to stop at
}

}  // namespace vren::test
