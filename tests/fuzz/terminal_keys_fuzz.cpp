// The bytes a terminal sends, decoded into keys as the terminal backend does:
// every call uses at least one byte or asks for more, never more than it was
// given, and a finished input is decided to its last byte.
#include "fuzz_platform.h"
#include "platform/backends/terminal/terminal_keys.h"

namespace {

void decodeAll(std::string_view input, vren::MoreInput more) {
    using vren::DecodedInput;
    while (!input.empty()) {
        const DecodedInput d = vren::decodeTerminalInput(input, more);
        if (d.kind == DecodedInput::Kind::needMore) {
            vren::fuzz::require(more == vren::MoreInput::mayFollow, "more bytes asked for after the wait");
            return;
        }
        vren::fuzz::require(d.usedBytes >= 1 && d.usedBytes <= input.size(), "a decode that uses no or too many bytes");
        if (d.kind == DecodedInput::Kind::key) {
            vren::fuzz::require(d.key.size() == 1 || (d.key.size() == 2 && d.key[0] == '\0'),
                                "a key that readKey cannot return");
        }
        input.remove_prefix(d.usedBytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = vren::fuzz::asText(data, size);
    decodeAll(input, vren::MoreInput::mayFollow);
    decodeAll(input, vren::MoreInput::none);
    return 0;
}
