#include "platform/backends/terminal/escape_wait.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace vren {

std::chrono::milliseconds escapeWaitFrom(const char* escdelay) {
    const std::string_view text = escdelay ? escdelay : "";
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return kDefaultEscapeWait;
    }
    return std::min(std::chrono::milliseconds(std::stol(std::string(text))), kLongestEscapeWait);
}

std::chrono::milliseconds escapeWaitLeft(KeyClock::time_point lastByte, KeyClock::time_point now,
                                         std::chrono::milliseconds wait) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(lastByte + wait - now);
    return std::clamp(left, std::chrono::milliseconds(0), wait);
}

}  // namespace vren
