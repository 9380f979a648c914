#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/assembled_platform.h"
#include "platform/run_end.h"
#include "test_platform.h"

namespace vren::test {
namespace {

// What the bundle asked of the backend and the keys, in order.
struct Calls {
    std::vector<std::string> made;
};

class KeysInLog final : public Keyboard {
public:
    explicit KeysInLog(Calls& calls) : calls_(calls) {}
    std::string readKey() override {
        calls_.made.push_back("poll");
        return "A";
    }
    void setCloseKey(std::string key) override { calls_.made.push_back("close key " + key); }

private:
    Calls& calls_;
};

class BackendInLog final : public Backend {
public:
    BackendInLog(Calls& calls, Keyboard* device, bool waits) : calls_(calls), device_(device), waits_(waits) {}
    Keyboard* deviceKeyboard() override { return device_; }
    void present() override { calls_.made.push_back("present"); }
    void restore() override {}
    bool failureWaitsForKey(bool console) const override { return waits_ && console; }

private:
    Calls& calls_;
    Keyboard* device_;
    bool waits_;
};

struct Bundle {
    explicit Bundle(Keyboard* device = nullptr, bool waits = true, std::optional<LocalTime> clock = std::nullopt)
        : backend(calls, device, waits),
          assembled({.screen = screen, .backend = backend, .keys = keys, .console = console, .drive = drive.root(),
                     .fixedClock = clock}) {}
    Calls calls;
    TempDrive drive;
    Screen screen;
    KeysInLog keys{calls};
    RecordingConsole console;
    BackendInLog backend;
    AssembledPlatform assembled;
    Platform& platform() { return assembled.platform(); }
};

class AssembledPlatformTest : public ::testing::Test {
protected:
    void SetUp() override { clearBreak(); }
    void TearDown() override { clearBreak(); }
};

TEST_F(AssembledPlatformTest, EveryPollPresentsFirstThenLooksForCtrlBreak) {
    Bundle bundle;
    EXPECT_EQ(bundle.platform().keyboard.readKey(), "A");
    EXPECT_EQ(bundle.platform().keyboard.readKey(), "A");
    EXPECT_EQ(bundle.calls.made, (std::vector<std::string>{"present", "poll", "present", "poll"}));

    bundle.calls.made.clear();
    requestBreak();
    EXPECT_THROW(bundle.platform().keyboard.readKey(), BreakRequested);
    EXPECT_EQ(bundle.calls.made, std::vector<std::string>{"present"})
        << "the picture is up to date when the run ends, and no key is taken";
}

TEST_F(AssembledPlatformTest, TheBackendDecidesWhetherAFailureWaits) {
    const struct {
        bool backendWaits;
        bool consoleInteractive;
        bool waits;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        Bundle bundle(nullptr, c.backendWaits);
        bundle.console.interactiveConsole = c.consoleInteractive;
        EXPECT_EQ(bundle.platform().console.interactive(), c.waits)
            << "backend waits " << c.backendWaits << ", console interactive " << c.consoleInteractive;
    }
}

TEST_F(AssembledPlatformTest, AFixedReadingStandsForTheHostsTime) {
    Bundle fixed(nullptr, true, LocalTime{1993, 12, 24, 14, 5, 9, 0.0});
    EXPECT_EQ(timeOfDay(fixed.platform().clock), "14:05:09");
    EXPECT_EQ(currentDate(fixed.platform().clock), "12-24-1993");
    Bundle host;
    EXPECT_GE(host.platform().clock.now().year, 2020) << "no reading given: the host's local time";
}

// VREN_IDLE: each key starts the limit again, the backend's wait is told
// when to return, and the first poll after the limit ends the run as a
// hang-up does.
TEST_F(AssembledPlatformTest, AnIdleLimitEndsARunThatWaitsTooLongForAKey) {
    class WaitingKeys final : public Keyboard {
    public:
        std::string readKey() override {
            if (!keys.empty()) return std::exchange(keys, keys.substr(1)).substr(0, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a backend's wait, cut short
            return {};
        }
        std::string keys = "AB";
    };
    class DeadlineBackend final : public Backend {
    public:
        Keyboard* deviceKeyboard() override { return nullptr; }
        void present() override {}
        void restore() override {}
        bool failureWaitsForKey(bool) const override { return false; }
        void endWaitsBy(std::chrono::steady_clock::time_point deadline) override { deadlines.push_back(deadline); }
        std::vector<std::chrono::steady_clock::time_point> deadlines;
    };
    TempDrive drive;
    Screen screen;
    WaitingKeys keys;
    RecordingConsole console;
    DeadlineBackend backend;
    AssembledPlatform assembled({.screen = screen, .backend = backend, .keys = keys, .console = console,
                                 .drive = drive.root(), .idleLimit = std::chrono::milliseconds(200)});
    Keyboard& keyboard = assembled.platform().keyboard;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(keyboard.readKey(), "A");
    EXPECT_EQ(keyboard.readKey(), "B");
    ASSERT_EQ(backend.deadlines.size(), 2u) << "told at each key";
    EXPECT_GE(backend.deadlines[1] - start, std::chrono::milliseconds(200));
    try {
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) keyboard.readKey();
        ADD_FAILURE() << "the run went on";
    } catch (const EndedFromOutside& end) {
        EXPECT_EQ(end.cause, OutsideEnd::idle);
        EXPECT_EQ(outsideEndStatus(end.cause), 129) << "as a hang-up";
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
    EXPECT_EQ(outsideEndLine(OutsideEnd::idle, "/s/d.txt"),
              "vrenmess: no key for too long (VREN_IDLE): the unsent message is kept in /s/d.txt\n");
}

}  // namespace
}  // namespace vren::test
