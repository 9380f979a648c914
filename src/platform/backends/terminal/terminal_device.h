// The terminal the composer is drawn on. It is opened as a file of its own,
// so that its non-blocking mode touches no other program sharing the
// terminal, and switched to raw input (no echo, no line editing, no signals
// from Ctrl-C, no output translation). restore() gives it back as it was
// found; so does a signal that ends the process (SIGTERM, SIGHUP, SIGQUIT,
// SIGABRT, and the faults SIGSEGV, SIGBUS, SIGFPE, SIGILL), which then goes
// on to whoever had it before. One device at a time is open.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/backends/terminal/terminal_frame.h"

namespace vren {

class TerminalDevice {
public:
    // The terminal of standard output, else that of standard input, else
    // /dev/tty. Throws BackendError when there is none.
    static std::unique_ptr<TerminalDevice> openStandard();
    // The terminal at `path`. Throws BackendError.
    explicit TerminalDevice(const std::filesystem::path& path);
    ~TerminalDevice();
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    int fd() const { return fd_; }
    // Columns and rows; 80 x 25 when the terminal cannot tell.
    TerminalSize size() const;

    // The bytes that switch to the composer's screen: the alternate screen
    // (where `ownScreen`), the cursor hidden, no automatic wrap at the right
    // margin. Leaving clears the screen, so that nothing of the picture
    // stays where the alternate screen is not there after all (GNU screen);
    // without a screen of its own (a BBS client has none) it is only that.
    std::string showScreenSequence(bool ownScreen);

    // Sends as much of `bytes` as the terminal takes now and removes it from
    // the front. Returns false when the terminal is gone.
    bool sendSome(std::string& bytes);
    // Appends the bytes that have arrived. Returns false when the terminal is
    // gone (hung up).
    bool receive(std::string& bytes);

    // Sends what is left of `unsent` (so no sequence is broken off), leaves
    // the composer's screen and puts the terminal modes back. Idempotent.
    void restore(const std::string& unsent);

private:
    int fd_ = -1;
    bool restored_ = false;
};

}  // namespace vren
