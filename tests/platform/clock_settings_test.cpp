/*
 * Checks how text from the environment becomes a clock reading and settings, and with it the
 * seeded random numbers and the PC character table. readSettings gets its lookup as a function, so
 * a test hands it a map or a single value and leaves the process's own environment alone. Most
 * tests walk a table of accepted and refused values and put the row into the message, so a failure
 * names its case.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cmath>
#include <fstream>
#include <map>

#include "platform/clock.h"
#include "platform/keys/cp437.h"
#include "platform/settings.h"
#include "test_platform.h"

namespace vren::test {
namespace {

TEST(Clock, SettingMustBeARealDateAndTime) {
    const auto good = parseClockSetting("1993-12-24T14:05:09");
    ASSERT_TRUE(good);
    const FixedClock clock(*good);
    EXPECT_EQ(timeOfDay(clock), "14:05:09");
    EXPECT_EQ(currentDate(clock), "12-24-1993");
    // The sum is 50709, the number the random test below takes as its seed.
    EXPECT_DOUBLE_EQ(secondsSinceMidnight(clock), 14 * 3600 + 5 * 60 + 9);
    // 2024 is a leap year and has this day; the same day in 2023 is among the refused ones.
    EXPECT_TRUE(parseClockSetting("2024-02-29T23:59:59"));
    // Each value breaks one rule: a part missing, a space for the T, a day, hour, minute or month
    // out of range, a letter among the digits. The trailing Z shows that the whole text has to
    // fit, not just its start.
    for (const char* bad : {"", "1993-12-24", "1993-12-24 14:05:09", "1993-02-30T10:00:00", "2023-02-29T10:00:00",
                            "1993-12-24T24:00:00", "1993-12-24T10:60:00", "1993-13-01T00:00:00", "1993-12-24T14:05:09Z",
                            "19a3-12-24T14:05:09"}) {
        EXPECT_FALSE(parseClockSetting(bad)) << bad;
    }
}

// Two generators with one seed have to stay in step for the whole run, while a third, seeded one
// higher, has to part from them at some draw.
TEST(Random, SameSeedSameSequenceAllInTheUnitInterval) {
    Random a, b, c;
    a.seedRandom(50709.0);
    b.seedRandom(50709.0);
    c.seedRandom(50710.0);
    bool differs = false;
    for (int i = 0; i < 10000; ++i) {
        const float r = a.randomFraction();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        ASSERT_EQ(r, b.randomFraction());
        // Once a difference is found, || stops drawing from c. That does no harm, because only a
        // and b have to stay in step.
        differs = differs || r != c.randomFraction();
        // The product with 200000 is exact in double precision.
        const double n = std::floor(static_cast<double>(r) * 200000.0);
        // The largest float below 1 is 1 - 2^-24; times 200000 that is about 199999.99, so the
        // floor stays at 199999 and an index made this way stays below 200000.
        ASSERT_LE(n, 199999.0);
    }
    EXPECT_TRUE(differs);
}

TEST(Cp437, EveryPcCharacterRoundTripsThroughUnicode) {
    // Starts at 1, so code 0 is not covered by the round trip.
    for (int code = 1; code < 256; ++code) {
        const auto back = unicodeToCp437(cp437ToUnicode(static_cast<unsigned char>(code)));
        ASSERT_TRUE(back) << code;
        EXPECT_EQ(*back, code);
    }
    // The round trip would also pass with two characters swapped in both directions, so two block
    // and line characters are pinned to their code points. The euro sign below has no place in the
    // table and must give no code.
    EXPECT_EQ(cp437ToUnicode(219), U'\u2588');
    EXPECT_EQ(cp437ToUnicode(205), U'\u2550');
    EXPECT_FALSE(unicodeToCp437(U'\u20AC'));
}

struct SettingsCase {
    const char* name;
    // The row's whole environment: a name that is not in the map counts as unset.
    std::map<std::string, std::string> env;
    const char* errorContains;  // nullptr: accepted
};

TEST(Settings, UnusableSettingsAreRefusedWithAReason) {
    TempDrive drive;
    // Three keys, A, B and Enter, which is the size the accepted rows are checked against.
    drive.write("good.keys", "AB{ENTER}");
    drive.write("bad.keys", "A\n{NOPE}");
    const std::string dir = drive.root().string();
#ifndef _WIN32
    // Opening a pipe for reading normally blocks until a writer comes, so a reader that did not
    // look at the file's type first would hang here.
    ASSERT_EQ(::mkfifo(drive.path("pipe").c_str(), 0600), 0);
#endif
    drive.write("huge.keys", "A");
    // One byte past the limit: 64 x 1,048,576 + 1 = 67,108,865.
    std::filesystem::resize_file(drive.path("huge.keys"), (64u << 20) + 1);  // sparse
    const SettingsCase cases[] = {
        {"nothing set", {}, nullptr},
        {"everything set", {{"VREN_DRIVE", dir}, {"VREN_DISPLAY", "headless"}, {"VREN_KEYS", dir + "/good.keys"},
                            {"VREN_SCREENSHOT", "s.png"}, {"VREN_CLOCK", "1993-12-24T14:05:09"}}, nullptr},
        {"unknown display", {{"VREN_DISPLAY", "vga"}}, "VREN_DISPLAY"},
        {"malformed clock", {{"VREN_CLOCK", "yesterday"}}, "VREN_CLOCK"},
        {"drive is no directory", {{"VREN_DRIVE", dir + "/good.keys"}}, "not a directory"},
        {"drive is missing", {{"VREN_DRIVE", dir + "/none"}}, "not a directory"},
        {"unreadable key script", {{"VREN_KEYS", dir + "/none.keys"}}, "cannot read"},
        {"malformed key script", {{"VREN_KEYS", dir + "/bad.keys"}}, "line 2, column 1"},
        {"a folder as key script", {{"VREN_KEYS", dir}}, "is not a regular file"},
        {"a key script past 64 MiB", {{"VREN_KEYS", dir + "/huge.keys"}}, "is larger than 64 MiB"},
#ifndef _WIN32
        {"a key script that never ends", {{"VREN_KEYS", "/dev/zero"}}, "VREN_KEYS: /dev/zero is not a regular file"},
        {"a pipe nobody writes", {{"VREN_KEYS", dir + "/pipe"}}, "is not a regular file"},
#endif
    };
    for (const SettingsCase& k : cases) {
        // Answers as the C getenv does, with nullptr for an unset name. The pointer stays good
        // because the row outlives the call.
        const auto getenv = [&](const char* name) -> const char* {
            const auto it = k.env.find(name);
            return it == k.env.end() ? nullptr : it->second.c_str();
        };
        try {
            const Settings s = readSettings(getenv);
            // Reached only when nothing was thrown, so a row that expects an error fails here.
            EXPECT_EQ(k.errorContains, nullptr) << k.name << ": accepted";
            if (k.env.count("VREN_KEYS")) {
                EXPECT_EQ(s.keyScript->size(), 3u) << k.name;
            }
        } catch (const SettingsError& e) {
            // Has to stop the test, since the search in the next line must not be given a null
            // pointer.
            ASSERT_NE(k.errorContains, nullptr) << k.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(k.errorContains), std::string::npos) << k.name << ": " << e.what();
        }
    }
}

// Minutes, with a fraction for tests and impatient doors; 0 is no limit.
TEST(Settings, IdleIsMinutesWithoutAKey) {
    using std::chrono::milliseconds;
    // A minute is 60,000 ms, so "0.02" gives 1,200. Empty and "0" mean no limit without an error,
    // while signs, units and exponents are refused, and so is "99999", a plain number that is too
    // large.
    const struct {
        const char* value;
        std::optional<milliseconds> limit;
        bool refused;
    } cases[] = {
        {nullptr, std::nullopt, false},       {"", std::nullopt, false},
        {"10", milliseconds(600'000), false}, {"0.5", milliseconds(30'000), false},
        {"0.02", milliseconds(1'200), false}, {".5", milliseconds(30'000), false},
        {"0", std::nullopt, false},           {"-1", std::nullopt, true},
        {"ten", std::nullopt, true},          {"10m", std::nullopt, true},
        {"1e3", std::nullopt, true},          {"99999", std::nullopt, true},
    };
    for (const auto& k : cases) {
        const auto getenv = [&](const char* name) -> const char* {
            // Compares the text, not the pointers. The other settings look unset, so an error can
            // only be about this one.
            return std::string_view(name) == "VREN_IDLE" ? k.value : nullptr;
        };
        const char* shown = k.value ? k.value : "(unset)";
        try {
            EXPECT_EQ(readSettings(getenv).idleLimit, k.limit) << shown;
            EXPECT_FALSE(k.refused) << shown << ": accepted";
        } catch (const SettingsError& e) {
            EXPECT_TRUE(k.refused) << shown << ": " << e.what();
            // The whole message is compared: it has to quote the value just as it was given.
            EXPECT_EQ(std::string(e.what()), "VREN_IDLE must be a number of minutes, not \"" + std::string(shown) + "\"");
        }
    }
}

// ESCDELAY in milliseconds, as curses reads it: what is no number keeps the
// default wait, and a very long one is cut to the longest.
TEST(Settings, EscdelayIsMillisecondsAsCursesReadsIt) {
    using std::chrono::milliseconds;
    // "25ms" gives the default and not 25: the text counts as a number only as a whole. Unlike a
    // bad VREN_IDLE, a bad value here raises no error.
    const struct {
        const char* value;
        milliseconds wait;
    } cases[] = {{nullptr, milliseconds(500)}, {"", milliseconds(500)},       {"25", milliseconds(25)},
                 {"0", milliseconds(0)},       {"1000", milliseconds(1000)},  {"99999999", milliseconds(5000)},
                 {"-5", milliseconds(500)},    {"fast", milliseconds(500)},   {"25ms", milliseconds(500)}};
    for (const auto& c : cases) {
        const auto getenv = [&](const char* name) -> const char* {
            return std::string_view(name) == "ESCDELAY" ? c.value : nullptr;
        };
        EXPECT_EQ(readSettings(getenv).escapeWait, c.wait) << (c.value ? c.value : "not set");
    }
}

}  // namespace
}  // namespace vren::test
