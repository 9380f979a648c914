// A private X server (Xvfb) for the window tests, started on a free display
// and stopped again when the object goes. Tests skip when it cannot start.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/png_file.h"

struct _XDisplay;  // Xlib's Display, kept out of the tests that use this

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

    // The whole X screen; an empty image when it cannot be read.
    RgbImage screenshot();
    // Sends window `window` a key press or release of `keySym` (an X key
    // symbol) with the modifier bits `state`, as the X server would.
    bool sendKey(unsigned long window, unsigned long keySym, bool press, unsigned state = 0);

private:
    _XDisplay* connection();

    pid_t pid_ = -1;
    std::string display_;
    _XDisplay* connection_ = nullptr;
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
