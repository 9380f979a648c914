/*
 * Checks that a message identifier is the clock's time with points for colons, followed by the
 * whole part of a random fraction times 200000. The plain text function is checked with chosen
 * fractions, then the drawing one against a second generator with the same seed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "exchange/message_id.h"
#include "test_platform.h"

namespace vren::test {
namespace {

TEST(MessageId, TimeWithPointsThenTheWholePartOfRTimes200000) {
    // 4.25e-05 * 200000 is 8.5 and gives 8; 0.02355625 * 200000 is 4711.25 and gives 4711.
    const struct {
        const char* name;
        const char* time;
        float r;
        const char* expected;
    } cases[] = {
        {"r = 0 gives a single 0", "14:05:09", 0.0f, "14.05.09.0"},
        {"just below 1 gives 199999", "23:59:59", std::nextafter(1.0f, 0.0f), "23.59.59.199999"},
        {"below 10, no leading zeros", "00:00:00", 4.25e-05f, "00.00.00.8"},
        {"the fraction is dropped", "14:05:09", 0.02355625f, "14.05.09.4711"},
        {"exact product, no rounding up", "01:02:03", 0.5f, "01.02.03.100000"},
    };
    for (const auto& k : cases) EXPECT_EQ(messageIdText(k.time, k.r), k.expected) << k.name;
}

TEST(MessageId, IsDrawnFromTheGeneratorAndTheClock) {
    const FixedClock clock(LocalTime{1993, 12, 24, 14, 5, 9, 0.0});
    // Equal seeds give equal sequences, so the second generator foretells the number makeMessageId
    // takes, one per identifier.
    Random random, same;
    random.seedRandom(50709.0);
    same.seedRandom(50709.0);
    EXPECT_EQ(makeMessageId(clock, random), messageIdText("14:05:09", same.randomFraction()));
    EXPECT_EQ(makeMessageId(clock, random), messageIdText("14:05:09", same.randomFraction()))
        << "the next number of the sequence";
}

TEST(MessageId, StaysInItsRangeAndShape) {
    const FixedClock clock(LocalTime{1993, 12, 24, 14, 5, 9, 0.0});
    Random random;
    random.seedRandom(1.5);
    for (int i = 0; i < 2000; ++i) {
        const std::string id = makeMessageId(clock, random);
        ASSERT_TRUE(id.starts_with("14.05.09.")) << id;
        // The time and its point take 9 characters and the number 1 to 6, hence 10 to 15.
        ASSERT_GE(id.size(), 10u);
        ASSERT_LE(id.size(), 15u);
        const std::string digits = id.substr(9);
        ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << id;
        ASSERT_TRUE(digits == "0" || digits[0] != '0') << id;
        ASSERT_LE(std::stol(digits), 199999) << id;
    }
}

}  // namespace
}  // namespace vren::test
