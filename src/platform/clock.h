// Clock and random generator. The clock is either the host's local time or a
// fixed reading (VREN_CLOCK), which makes a run reproducible to the byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vren {

struct LocalTime {
    int year = 1993, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    double fraction = 0.0;  // of the current second
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    LocalTime now() const override;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(LocalTime time) : time_(time) {}
    LocalTime now() const override { return time_; }

private:
    LocalTime time_;
};

// "YYYY-MM-DDTHH:MM:SS" with a real calendar date; nothing else.
std::optional<LocalTime> parseClockSetting(std::string_view text);

// hh:mm:ss, 24-hour.
std::string timeOfDay(const Clock& clock);
// mm-dd-yyyy.
std::string currentDate(const Clock& clock);
double secondsSinceMidnight(const Clock& clock);

// A pseudo-random sequence of single-precision reals in [0, 1).
class Random {
public:
    void seedRandom(double seed);
    float randomFraction();

private:
    std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace vren
