// What the bridge does with what it found in the exchange file: a pure
// decision from the file as read, its age and what the bridge remembers,
// so that every case (a fresh call, one left by a closed emulator, a file
// still being written, a damaged or hostile one) is settled in one table.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/exchange_file.h"

namespace vren::bridge {

// How long the DOS program waits for the host to take its call before it
// gives up by itself: a call older than this that nobody took has no caller.
inline constexpr std::chrono::milliseconds kAnswerWindow{5000};
// A file of the wrong length younger than this may still be being written.
inline constexpr std::chrono::milliseconds kSettleTime{1000};

struct BridgeMemory {
    std::optional<std::string> idAtStart;  // an old call found on the drive at the start: never taken
    std::optional<std::string> busyId;     // told "busy" while another call ran: taken next
    std::string lastRefused;               // the bytes refused last, so one file gets one line
};

enum class Step {
    nothing,         // no call to serve
    lookAgainSoon,   // the file may still be being written
    take,            // run the composer for this call
    refuse,          // say why on the bridge's console; answer "refused" when the id is readable
};

struct Decision {
    Step step = Step::nothing;
    std::string why;  // for refuse: what is wrong with the file
};

Decision decideCall(const ExchangeRead& read, std::string_view bytes, std::chrono::milliseconds age,
                    const BridgeMemory& memory);

// The call a bridge finds on the drive when it starts and must leave alone:
// one that nobody took within the DOS program's wait, so its caller is gone.
std::optional<std::string> callLeftAtStart(const ExchangeRead& read, std::chrono::milliseconds age);

}  // namespace vren::bridge
