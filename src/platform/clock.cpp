/*
 * Turns clock readings into date and time values, checks a fixed reading given as text, and draws
 * repeatable pseudo-random fractions. Each helper that takes a Clock asks it once and builds its
 * whole result from that reading, so the parts belong to one instant even when a second or a day
 * turns over. Random stands apart: its only state is one 64-bit word, so equal seeds give equal
 * sequences.
 */
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace vren {
namespace {

// The draft of the unsent message reads the time after every key: no
// printf for the usual two digits.
std::string twoDigits(int n) {
    if (n >= 0 && n < 100) return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Month lengths and leap years are left to chrono: 2024-02-29 passes, 2023-02-29 does not.
bool validDate(int year, int month, int day) {
    using namespace std::chrono;
    return year_month_day{std::chrono::year{year}, std::chrono::month{unsigned(month)}, std::chrono::day{unsigned(day)}}
        .ok();
}

}  // namespace

LocalTime SystemClock::now() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
    // std::tm counts years from 1900 and months from 0, so 93 and 0 become 1993 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            local.tm_sec, std::chrono::duration<double>(sinceSecond).count()};
}

std::optional<LocalTime> parseClockSetting(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS, every digit where it belongs.
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    // The length is compared first so that the loop can index both texts by the same positions.
    if (text.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    LocalTime t{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2), 0.0};
    if (!validDate(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

std::string timeOfDay(const Clock& clock) {
    const LocalTime t = clock.now();
    return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

std::string currentDate(const Clock& clock) {
    const LocalTime t = clock.now();
    char year[8];
    if (t.year >= 0 && t.year <= 9999) {
        // 1993 is written as 19 and 93, 2005 as 20 and 05.
        return twoDigits(t.month) + "-" + twoDigits(t.day) + "-" + twoDigits(t.year / 100) + twoDigits(t.year % 100);
    }
    std::snprintf(year, sizeof year, "%04d", t.year);
    return twoDigits(t.month) + "-" + twoDigits(t.day) + "-" + year;
}

double secondsSinceMidnight(const Clock& clock) {
    const LocalTime t = clock.now();
    // 01:02:03.5 gives 3600 + 120 + 3 + 0.5 = 3723.5.
    return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.fraction;
}

// Only thousandths of the seed count: 1.0004 and 1.0 both round to 1000 and start the same
// sequence.
void Random::seedRandom(double seed) {
    // The seed's bits, mixed so that nearby seeds give unrelated sequences.
    std::uint64_t bits = static_cast<std::uint64_t>(std::llround(seed * 1000.0));
    bits ^= 0x9E3779B97F4A7C15ULL;
    bits ^= bits >> 33;
    bits *= 0xFF51AFD7ED558CCDULL;
    bits ^= bits >> 33;
    state_ = bits;
}

float Random::randomFraction() {
    // xorshift64*; the top 24 bits make a float in [0, 1) exactly.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t out = state_ * 0x2545F4914F6CDD1DULL;
    // 24 bits reach at most 16777215, so the quotient stays below 1.
    return static_cast<float>(out >> 40) / 16777216.0f;
}

}  // namespace vren
