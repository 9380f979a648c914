#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vren::test {
namespace {

constexpr int kStartTimeout_ms = 10000;

// Reads the display number Xvfb writes when it is ready to take clients.
std::string readDisplayNumber(int fd) {
    std::string number;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, kStartTimeout_ms) <= 0) return {};
        char ch = 0;
        if (::read(fd, &ch, 1) != 1) return {};
        if (ch == '\n') return number;
        number += ch;
    }
}

}  // namespace

XServer::XServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
    const std::string fd = std::to_string(fds[1]);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0), ::dup2(null, 1), ::dup2(null, 2);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ > 0) {
        const std::string number = readDisplayNumber(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ::close(fds[0]);
}

XServer::~XServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

bool XServer::screenshot(const std::filesystem::path& png) const {
    const std::string command =
        "DISPLAY=" + display_ + " import -window root png24:'" + png.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(png);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) had_ = true, old_ = old;
    ::setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (had_) {
        ::setenv(name_.c_str(), old_.c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

}  // namespace vren::test
