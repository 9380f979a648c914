/*
 * Counts down to the last byte's deadline, kept between zero and the full wait.
 */
#include "platform/backends/terminal/escape_wait.h"

#include <algorithm>

namespace vren {

std::chrono::milliseconds escapeWaitLeft(KeyClock::time_point lastByte, KeyClock::time_point now,
                                         std::chrono::milliseconds wait) {
    // Rounded up: 0.4 ms left gives 1, not a zero that decides early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(lastByte + wait - now);
    return std::clamp(left, std::chrono::milliseconds(0), wait);
}

}  // namespace vren
