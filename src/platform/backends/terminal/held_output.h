// While the composer's screen is on the terminal, what the program writes to
// standard output or standard error on that same terminal (the failure line,
// a screenshot warning) would land in the middle of the picture and stay
// there. Such output is held meanwhile: the streams are pointed at a
// pseudo-terminal of their own, so they still count as a terminal, and what
// arrives there is written to standard output once the terminal is restored,
// where the player sees it after the run.
#pragma once

#include <string>

namespace vren {

class HeldOutput {
public:
    // Holds those of standard output and error that are on the terminal of
    // `terminalFd`; holds nothing when no pseudo-terminal can be had.
    explicit HeldOutput(int terminalFd);
    ~HeldOutput();
    HeldOutput(const HeldOutput&) = delete;
    HeldOutput& operator=(const HeldOutput&) = delete;

    // The file to wait on for held output, or -1 when nothing is held.
    int fd() const { return master_; }
    // Takes in what has been written so far, so the writers never wait.
    void collect();
    // Puts the streams back and writes what was held to standard output (to
    // standard error when only that was held).
    // Call after the terminal is restored. Idempotent.
    void release();

private:
    int master_ = -1;
    int slave_ = -1;
    int savedOutput_ = -1;  // the streams as they were, or -1 when not held
    int savedErrors_ = -1;
    int replayTo_ = -1;
    std::string held_;
};

}  // namespace vren
