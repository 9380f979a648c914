// The bytes a terminal sends, decoded into keys as the terminal backend does
// (as UTF-8 and as a BBS client's PC bytes): every call uses at least one
// byte or asks for more, never more than it was given, and a finished input
// is decided to its last byte. The answers to the picture question are
// taken out of the same bytes: what stays is the input's own bytes in their
// order, less the answers.
#include "fuzz_platform.h"
#include "platform/backends/terminal/terminal_keys.h"
#include "platform/backends/terminal/terminal_replies.h"

namespace {

void decodeAll(std::string_view input, vren::MoreInput more, vren::TypedBytes bytes) {
    using vren::DecodedInput;
    while (!input.empty()) {
        const DecodedInput d = vren::decodeTerminalInput(input, more, bytes);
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
    for (const auto bytes : {vren::TypedBytes::utf8, vren::TypedBytes::pc}) {
        decodeAll(input, vren::MoreInput::mayFollow, bytes);
        decodeAll(input, vren::MoreInput::none, bytes);
    }
    std::string rest(input);
    vren::TerminalAnswers answers;
    vren::takeAnswers(rest, answers);
    std::size_t at = 0;
    for (const char ch : rest) {
        at = input.find(ch, at);
        vren::fuzz::require(at != std::string_view::npos, "bytes that were not typed, or not in their order");
        ++at;
    }
    if (const auto cell = vren::cellPixels(answers, {80, 25})) {
        vren::fuzz::require(cell->width >= 1 && cell->height >= 1 && cell->width <= 256 && cell->height <= 256,
                            "a cell size that makes no sense");
    }
    return 0;
}
