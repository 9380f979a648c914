/*
 * Puts fakes around the bundle that joins screen, backend, keys, console and clock, and reads from
 * their log what it asked of them and in which order. The tests poll through the bundle's own
 * keyboard, so what they see is the work added around a poll: presenting, the look for a break,
 * the idle limit. A break request outlives the object that meets it, so the fixture clears it
 * around each test. In the idle test the time is a plain variable moved by the fake keys, and
 * nothing sleeps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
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

// Shares its log with the backend by reference, so one list shows the order between presenting and
// polling.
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
    // Needs both the flag and the argument, so the test can tell whether the bundle hands on what
    // the console really says.
    bool failureWaitsForKey(bool console) const override { return waits_ && console; }

private:
    Calls& calls_;
    Keyboard* device_;
    bool waits_;
};

// The order of the members matters: they are built as declared, and `assembled` takes references
// to those above it. Being last, it is also destroyed first, while the backend and the keys still
// exist.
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
    // A request left pending would make the next test's first readKey throw, so it is cleared on
    // both sides of a test.
    void SetUp() override { clearBreak(); }
    void TearDown() override { clearBreak(); }
};

TEST_F(AssembledPlatformTest, EveryPollPresentsFirstThenLooksForCtrlBreak) {
    Bundle bundle;
    EXPECT_EQ(bundle.platform().keyboard.readKey(), "A");
    EXPECT_EQ(bundle.platform().keyboard.readKey(), "A");
    EXPECT_EQ(bundle.calls.made, (std::vector<std::string>{"present", "poll", "present", "poll"}));

    bundle.calls.made.clear();
    // The request is made before the poll: the poll presents, then throws before it reaches the
    // keys, so "poll" is missing from the log.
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
        // Set after the bundle is built, so the answer has to be worked out when it is asked for,
        // not at construction.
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
    // A loose lower bound, since the host's time cannot be known here; it still tells the host's
    // clock from the 1993 reading.
    EXPECT_GE(host.platform().clock.now().year, 2020) << "no reading given: the host's local time";
}

// VREN_IDLE: each key starts the limit again, the backend's wait is told
// when to return, and the first poll at the limit ends the run as a hang-up
// does. The time is the test's own: each poll of the keys takes 10 ms of it.
TEST_F(AssembledPlatformTest, AnIdleLimitEndsARunThatWaitsTooLongForAKey) {
    using std::chrono::milliseconds;
    using Time = std::chrono::steady_clock::time_point;
    class WaitingKeys final : public Keyboard {
    public:
        explicit WaitingKeys(Time& now) : now_(now) {}
        // Takes one character off the front: with "AB", `keys` becomes "B" and the old value is
        // cut to "A". The empty check comes first because substr(1) of an empty string throws.
        // Time moves on whether or not a key comes.
        std::string readKey() override {
            now_ += milliseconds(10);  // a backend's wait, cut short
            return keys.empty() ? std::string() : std::exchange(keys, keys.substr(1)).substr(0, 1);
        }
        std::string keys = "AB";

    private:
        Time& now_;
    };
    class DeadlineBackend final : public Backend {
    public:
        Keyboard* deviceKeyboard() override { return nullptr; }
        void present() override {}
        void restore() override {}
        bool failureWaitsForKey(bool) const override { return false; }
        void endWaitsBy(Time deadline) override { deadlines.push_back(deadline); }
        std::vector<Time> deadlines;
    };
    const Time start{};
    Time now = start;
    TempDrive drive;
    Screen screen;
    WaitingKeys keys(now);
    RecordingConsole console;
    DeadlineBackend backend;
    // The clock function and the keys share `now` by reference, so the limit is measured against
    // the very time that polling uses up.
    AssembledPlatform assembled({.screen = screen, .backend = backend, .keys = keys, .console = console,
                                 .drive = drive.root(), .idleLimit = milliseconds(200),
                                 .steadyNow = [&now] { return now; }});
    Keyboard& keyboard = assembled.platform().keyboard;
    EXPECT_EQ(keyboard.readKey(), "A");
    EXPECT_EQ(keyboard.readKey(), "B");
    // A comes at 10 ms and B at 20 ms, which with the limit of 200 ms gives 210 and 220.
    EXPECT_EQ(backend.deadlines, (std::vector<Time>{start + milliseconds(210), start + milliseconds(220)}))
        << "told at each key, 200 ms after it";
    try {
        // After B the time is 20 ms, so the twentieth empty poll brings it to 220 and ends the
        // run. The bound of 1000 keeps a limit that does not work from hanging the test.
        for (int polls = 0; polls < 1000; ++polls) keyboard.readKey();
        ADD_FAILURE() << "the run went on";
    } catch (const EndedFromOutside& end) {
        EXPECT_EQ(end.cause, OutsideEnd::idle);
        EXPECT_EQ(outsideEndStatus(end.cause), 129) << "as a hang-up";
    }
    EXPECT_EQ(now - start, milliseconds(220)) << "ended by the first poll at the limit";
    EXPECT_EQ(backend.deadlines.size(), 2u) << "no key came after B";
    EXPECT_EQ(outsideEndLine(OutsideEnd::idle, "/s/d.txt"),
              "vrenmess: no key for too long (VREN_IDLE): the unsent message is kept in /s/d.txt\n");
}

}  // namespace
}  // namespace vren::test
