// What the bridge does with each state the exchange file can be found in.
#include <gtest/gtest.h>

#include <string>

#include "bridge/call_decision.h"

namespace vren::bridge {
namespace {

using std::chrono::milliseconds;

// The file for call `id`, unanswered or with an answer to that same id. The answer takes the place
// of everything from kAnswerOffset on.
std::string fileFor(const std::string& id, std::optional<AnswerState> answer = std::nullopt) {
    std::string bytes = callBytes(Call{id, 'C', "", " \\GFX\\"});
    if (answer) bytes.replace(kAnswerOffset, std::string::npos, answerBytes(id, *answer, 0, 0));
    return bytes;
}

// One row: the file's bytes, its age and what the bridge remembers go in, and `step` is what must
// come out.
struct Case {
    const char* name;
    std::string bytes;
    milliseconds age;
    BridgeMemory memory;
    Step step;
};

TEST(CallDecision, Table) {
    // Byte 230 is a reserved one that must be zero, so this file is refused although its id can
    // still be read.
    const std::string damaged = fileFor("0000000A").replace(230, 1, "X");
    // Several rows share the same bytes and differ only in memory or age. A busy answer is taken
    // up again only when busyId names that call; a refusal is remembered by the whole file, not by
    // its id; and 100 bytes are waited for at 100 ms but refused at 1500 ms.
    const Case cases[] = {
        {"a fresh call", fileFor("0000000A"), milliseconds(10), {}, Step::take},
        {"a call made while the bridge looked the other way", fileFor("0000000A"), milliseconds(60000), {}, Step::take},
        {"the old call found at the start", fileFor("0000000A"), milliseconds(10), {.idAtStart = "0000000A"},
         Step::nothing},
        {"a new call after an old one at the start", fileFor("0000000B"), milliseconds(10), {.idAtStart = "0000000A"},
         Step::take},
        {"taken, by a bridge that is gone", fileFor("0000000A", AnswerState::taken), milliseconds(10), {},
         Step::nothing},
        {"answered", fileFor("0000000A", AnswerState::done), milliseconds(10), {}, Step::nothing},
        {"refused before", fileFor("0000000A", AnswerState::refused), milliseconds(10), {}, Step::nothing},
        {"told busy by this bridge", fileFor("0000000A", AnswerState::busy), milliseconds(10), {.busyId = "0000000A"},
         Step::take},
        {"told busy by another bridge", fileFor("0000000A", AnswerState::busy), milliseconds(10), {}, Step::nothing},
        {"damaged", damaged, milliseconds(10), {}, Step::refuse},
        {"damaged, and refused once already", damaged, milliseconds(10), {.lastRefused = damaged}, Step::nothing},
        {"short and young: still being written", fileFor("0000000A").substr(0, 100), milliseconds(100), {},
         Step::lookAgainSoon},
        {"short and settled", fileFor("0000000A").substr(0, 100), milliseconds(1500), {}, Step::refuse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The raw bytes go in beside the parsed result, and lastRefused is a copy of such bytes.
        EXPECT_EQ(decideCall(readExchange(c.bytes), c.bytes, c.age, c.memory).step, c.step);
    }
}

// Only an unanswered call counts as left over, and only when old enough: 6000 ms is, 100 ms is
// not. An answered one does not count even at 6000 ms.
TEST(CallDecision, ACallLeftOnTheDriveIsOneNobodyTookInTime) {
    EXPECT_EQ(callLeftAtStart(readExchange(fileFor("0000000A")), milliseconds(6000)), "0000000A");
    EXPECT_EQ(callLeftAtStart(readExchange(fileFor("0000000A")), milliseconds(100)), std::nullopt);  // its caller waits
    EXPECT_EQ(callLeftAtStart(readExchange(fileFor("0000000A", AnswerState::done)), milliseconds(6000)), std::nullopt);
}

}  // namespace
}  // namespace vren::bridge
