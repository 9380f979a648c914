// The bridge and dosbox as the end-to-end tests run them: the bridge in the
// background with its output read line by line (so a test waits for what it
// says, never for a time), dosbox under SDL's dummy drivers with a private
// configuration, running a DOS batch file that stands for the game system.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace vren::test {

class BridgeProcess {
public:
    // `vrenmess --bridge folder` with `environment` over the test's own
    // (without its VREN_* settings); returns once it says it waits.
    BridgeProcess(const std::filesystem::path& folder, const std::map<std::string, std::string>& environment);
    ~BridgeProcess();
    BridgeProcess(const BridgeProcess&) = delete;
    BridgeProcess& operator=(const BridgeProcess&) = delete;

    // Its next line of output; nothing when it ended or said nothing in time.
    std::optional<std::string> nextLine(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Ctrl-C, and its exit status once it ended (-1: not in time).
    int interrupt(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        sendInterrupt();
        return waitForEnd(timeout);
    }
    void sendInterrupt();
    // Its exit status once it ended, its output read to the end (-1: not in time).
    int waitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The processor time it used so far, in clock ticks (user and system).
    long cpuTicks() const;
    const std::string& firstLine() const { return first_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
    std::string first_;
};

// Kills child `pid` and every process of the group it leads (each started
// here leads one), and reaps it.
void endProcessGroup(pid_t pid);

// Starts dosbox on `batch` as runDosbox does, on the X display `display`
// (":N"), or without one when it is empty; the caller waits for it.
pid_t startDosbox(const std::filesystem::path& drive, const std::filesystem::path& work, const std::string& batch,
                  const std::string& display);

// Runs `batch` (DOS lines) as C:\GAME.BAT in dosbox with `drive` mounted as
// C:, then leaves; dosbox's exit status. `work` holds its configuration.
// A dosbox that hangs is killed, with what it started, after a minute: -1.
int runDosbox(const std::filesystem::path& drive, const std::filesystem::path& work, const std::string& batch);

// Waits until `condition` holds, looking again at each change in `folder`;
// false when `timeout` passed first.
bool waitForChange(const std::filesystem::path& folder, const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

// DOS batch lines that append the ERRORLEVEL, as a number and a line, to `file`.
std::string appendErrorLevel(const std::string& file);

}  // namespace vren::test
