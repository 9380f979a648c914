// A private X server (Xvfb) for the window tests, started on a free display
// and stopped again when the object goes. Tests skip when it cannot start.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace vren::test {

class XServer {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    XServer();  // running() tells whether it came up
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return pid_ > 0 && !display_.empty(); }
    const std::string& display() const { return display_; }  // ":N"

    // The whole X screen as a PNG file; false when it could not be taken.
    bool screenshot(const std::filesystem::path& png) const;

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Sets an environment variable for as long as the object lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace vren::test
