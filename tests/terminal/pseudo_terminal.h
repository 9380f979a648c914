// The two ends of a pseudo-terminal for the terminal backend's tests, and
// the small timing helpers they share.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace vren::test {

using Clock = std::chrono::steady_clock;

inline long elapsed_ms(Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// The two ends of a pseudo-terminal: the test writes keys into `master` and
// reads what the program sends; the backend opens the terminal at `path`.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) throw std::runtime_error("no pty");
        path = ::ptsname(master);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        resize(80, 25);
    }
    ~PseudoTerminal() { hangUp(); }

    void type(std::string_view bytes) const { ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    void resize(int columns, int rows) const {
        const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
        ::ioctl(master, TIOCSWINSZ, &size);
    }
    // Everything sent until nothing more comes for a while.
    std::string output() const {
        std::string out;
        pollfd file{master, POLLIN, 0};
        while (::poll(&file, 1, 150) > 0) {
            char chunk[4096];
            const ssize_t got = ::read(master, chunk, sizeof chunk);
            if (got <= 0) break;
            out.append(chunk, static_cast<std::size_t>(got));
        }
        return out;
    }
    termios modes() const {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        termios mode{};
        ::tcgetattr(fd, &mode);
        ::close(fd);
        return mode;
    }
    void hangUp() {
        if (master >= 0) ::close(master);
        master = -1;
    }

    int master = -1;
    std::string path;
};

inline bool raw(const termios& mode) { return !(mode.c_lflag & (ICANON | ECHO | ISIG)) && !(mode.c_oflag & OPOST); }

// Runs `action` on a thread of its own after `delay_ms`; joins it when it goes.
class Later {
public:
    Later(int delay_ms, std::function<void()> action)
        : thread_([delay_ms, action = std::move(action)] {
              std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
              action();
          }) {}
    ~Later() { thread_.join(); }

private:
    std::thread thread_;
};

}  // namespace vren::test
