// A private X server (Xvfb) for the window tests, started on a free display
// and stopped again when the object goes. Tests skip when it cannot start.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/picture/png_file.h"

struct _XDisplay;  // Xlib's Display, kept out of the tests that use this

namespace vren::test {

constexpr const char* kComposerTitle = "VREN message composer";

class XServer {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    // A screen of `width` x `height`; running() tells whether it came up.
    explicit XServer(int width = kWidth, int height = kHeight);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return pid_ > 0 && !display_.empty(); }
    const std::string& display() const { return display_; }  // ":N"

    int width() const { return width_; }
    int height() const { return height_; }

    // The whole X screen; an empty image when it cannot be read.
    RgbImage screenshot();
    // The composer's window, found by the start of its title (a failure
    // adds what failed to it): its whole title ("" while there is none),
    // where it is on the screen
    // (all 0 while there is none), and asking it to close as a window
    // manager's close button does.
    struct Place {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Place&) const = default;
    };
    std::string composerTitle();
    Place composerWindow();
    // Whether a window manager has taken the screen: one that follows the
    // desktop conventions names its window on the root window.
    bool windowManagerRuns();
    bool closeComposerWindow();
    // Destroys the composer's window from this connection, as any other
    // program on the display may.
    bool destroyComposerWindow();
    // Ends the X server now, as a closed session does.
    void stop();
    // Presses and releases `keySym` with modifier bits `state` in the composer's window.
    bool typeToComposer(unsigned long keySym, unsigned state = 0);
    // Counts the windows created from now on, by anyone.
    void watchNewWindows();
    int newWindowsSeen();
    // Sends window `window` a key press or release of `keySym` (an X key
    // symbol) with the modifier bits `state`, as the X server would.
    bool sendKey(unsigned long window, unsigned long keySym, bool press, unsigned state = 0);

private:
    _XDisplay* connection();

    unsigned long composerWindowId();

    int width_;
    int height_;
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
