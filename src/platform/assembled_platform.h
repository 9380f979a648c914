// The one way the bundle is put together: for the program, for the tests,
// for the fuzz targets and for the drive check. What differs between them
// comes in as parts (the backend, where the keys come from, the console, the
// drive, a fixed clock); the rules of the bundle are kept here:
//   - before every poll of the keys a pending end from outside (a signal,
//     a lost display) ends the run, the backend presents page 0, then a
//     pending Ctrl-Break ends the run, then the keys are polled;
//   - closing the window is the device keyboard's business;
//   - the backend decides whether a failure waits for a key, and is shown
//     what the console writes to standard error (a window's title holds it);
//   - a fixed clock reading, when one is given, stands for the host's time;
//   - with an idle limit, a run that has waited that long for a key ends
//     as a hang-up does (the backend's wait is told when to return).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/backend.h"
#include "platform/platform.h"

namespace vren {

struct PlatformParts {
    Screen& screen;
    Backend& backend;
    Keyboard& keys;    // the key script or the device's keys
    Console& console;  // the standard streams, or what stands for them
    std::filesystem::path drive;
    std::optional<LocalTime> fixedClock;  // none: the host's local time
    std::filesystem::path currentDirectory = std::filesystem::current_path();
    std::optional<std::chrono::milliseconds> idleLimit = {};  // none: a key may take for ever
    // Where the idle limit reads the time: the steady clock, or a test's own.
    std::function<std::chrono::steady_clock::time_point()> steadyNow = [] { return std::chrono::steady_clock::now(); };
};

class AssembledPlatform {
public:
    explicit AssembledPlatform(const PlatformParts& parts);
    AssembledPlatform(const AssembledPlatform&) = delete;
    AssembledPlatform& operator=(const AssembledPlatform&) = delete;

    Platform& platform() { return platform_; }

    Files files;
    Random random;

private:
    class PollingKeyboard final : public Keyboard {
    public:
        PollingKeyboard(Backend& backend, Keyboard& keys, std::optional<std::chrono::milliseconds> idleLimit,
                        std::function<std::chrono::steady_clock::time_point()> steadyNow)
            : backend_(backend), keys_(keys), idleLimit_(idleLimit), steadyNow_(std::move(steadyNow)) {}
        std::string readKey() override;
        void setCloseKey(std::string key) override;
        PastedText takePaste() override { return keys_.takePaste(); }

    private:
        void watchIdle(bool keyCame);

        Backend& backend_;
        Keyboard& keys_;
        std::optional<std::chrono::milliseconds> idleLimit_;
        std::function<std::chrono::steady_clock::time_point()> steadyNow_;
        std::optional<std::chrono::steady_clock::time_point> idleEnd_;  // from the first poll on
    };

    class BackendConsole final : public Console {
    public:
        BackendConsole(Backend& backend, Console& streams) : backend_(backend), streams_(streams) {}
        void writeOutput(std::string_view text) override { streams_.writeOutput(text); }
        // What failed also goes to the backend: a window shows it in its title.
        void writeError(std::string_view text) override {
            streams_.writeError(text);
            backend_.showNote(text);
        }
        bool interactive() const override { return backend_.failureWaitsForKey(streams_.interactive()); }
        void writePrompt(std::string_view text) override {
            if (!backend_.promptOnDisplayOnly()) streams_.writePrompt(text);
        }
        void pauseBriefly() override { streams_.pauseBriefly(); }

    private:
        Backend& backend_;
        Console& streams_;
    };

    const Clock& clock() const;

    SystemClock systemClock_;
    std::optional<FixedClock> fixedClock_;
    PollingKeyboard keyboard_;
    BackendConsole console_;
    Platform platform_;
};

}  // namespace vren
