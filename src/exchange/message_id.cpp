#include "exchange/message_id.h"

#include <algorithm>
#include <cmath>


namespace vren {

std::string messageIdText(std::string_view timeOfDay, float randomFraction) {
    // A single-precision fraction times 200000 is exact in double precision,
    // so the whole part never rounds up to 200000.
    const long n = static_cast<long>(std::floor(static_cast<double>(randomFraction) * 200000.0));
    std::string id = std::string(timeOfDay) + "." + std::to_string(n);
    std::replace(id.begin(), id.end(), ':', '.');
    return id;
}

std::string makeMessageId(const Clock& clock, Random& random) {
    return messageIdText(timeOfDay(clock), random.randomFraction());
}

}  // namespace vren
