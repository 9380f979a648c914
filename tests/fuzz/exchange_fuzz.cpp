// The exchange file of the DOS bridge, as VRENMESS.EXE or anything else on
// the shared drive leaves it: read, decided on as the bridge does. A call
// that is taken must be one the DOS program could have written: its fields
// within their lengths, and written again it gives the same call half.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/call_decision.h"
#include "bridge/exchange_file.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vren::bridge;
    if (size > 2 * kExchangeBytes) return -1;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const ExchangeRead read = readExchange(bytes);
    const Decision decision = decideCall(read, bytes, std::chrono::milliseconds(size), BridgeMemory{});
    check((decision.step == Step::refuse) == !decision.why.empty());
    if (!read.refusal.empty()) {
        check(decision.step != Step::take);
        return 0;
    }
    check(read.id && read.call.id == *read.id);
    check(read.call.folder.size() <= kFolderMaxBytes && read.call.tail.size() <= kTailMaxBytes);
    check(("\\" + read.call.folder + "\\").find("\\..\\") == std::string::npos);  // never climbs
    check(callBytes(read.call).substr(0, kAnswerOffset) == bytes.substr(0, kAnswerOffset));
    return 0;
}
