#include "exchange/message_id.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "core/composer.h"

namespace vren {

std::string messageIdText(std::string_view timeOfDay, float randomFraction) {
    // A single-precision fraction times 200000 is exact in double precision,
    // so the whole part never rounds up to 200000.
    const long n = static_cast<long>(std::floor(static_cast<double>(randomFraction) * 200000.0));
    std::string id = std::string(timeOfDay) + "." + std::to_string(n);
    std::replace(id.begin(), id.end(), ':', '.');
    return id;
}

void makeMessageId(Composer& c) {
    const float r = c.platform.random.randomFraction();
    c.messageId = messageIdText(timeOfDay(c.platform.clock), r);
}

}  // namespace vren
