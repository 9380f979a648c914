#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
    if (connection_) XCloseDisplay(connection_);
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

_XDisplay* XServer::connection() {
    if (!connection_ && running()) connection_ = XOpenDisplay(display_.c_str());
    return connection_;
}

RgbImage XServer::screenshot() {
    Display* x = connection();
    if (!x) return {};
    XImage* shot = XGetImage(x, DefaultRootWindow(x), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!shot) return {};
    RgbImage image{kWidth, kHeight, std::vector<std::uint32_t>(kWidth * kHeight)};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) image.pixels[y * kWidth + x] = XGetPixel(shot, x, y) & 0xFFFFFF;
    }
    XDestroyImage(shot);
    return image;
}

bool XServer::sendKey(unsigned long window, unsigned long keySym, bool press, unsigned state) {
    Display* x = connection();
    if (!x) return false;
    XKeyEvent key{};
    key.type = press ? KeyPress : KeyRelease;
    key.display = x;
    key.window = window;
    key.root = DefaultRootWindow(x);
    key.time = CurrentTime;
    key.state = state;
    key.keycode = XKeysymToKeycode(x, keySym);
    key.same_screen = True;
    XEvent event{};
    event.xkey = key;
    const bool sent = XSendEvent(x, window, True, press ? KeyPressMask : KeyReleaseMask, &event) != 0;
    XFlush(x);
    return sent;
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
