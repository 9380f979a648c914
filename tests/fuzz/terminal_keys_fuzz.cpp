// The bytes a terminal sends, decoded into keys as the terminal backend does
// (as UTF-8 and as a BBS client's PC bytes): every call uses at least one
// byte or asks for more, never more than it was given, and a finished input
// is decided to its last byte. The answers to the picture question are
// taken out of the same bytes: what stays is the input's own bytes in their
// order, less the answers. A bracketed paste is taken to its end marker
// whichever way the bytes are cut into reads.
#include "fuzz_platform.h"
#include "platform/backends/terminal/terminal_keys.h"
#include "platform/backends/terminal/terminal_paste.h"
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

// The input after a paste's start, fed in reads of `step` bytes: the paste
// ends where the end marker first stands, and what is left after it is the
// input's own tail.
void takePaste(std::string_view input, std::size_t step) {
    vren::BracketedPaste paste;
    std::string pending;
    bool ended = false;
    std::size_t fed = 0;
    while (fed < input.size() && !ended) {
        const std::size_t part = std::min(step, input.size() - fed);
        pending.append(input.substr(fed, part));
        fed += part;
        ended = paste.takeFrom(pending);
    }
    const std::size_t end = input.find("\x1b[201~");
    vren::fuzz::require(ended == (end != std::string_view::npos), "a paste ended without its end marker, or not at it");
    if (ended) vren::fuzz::require(pending + std::string(input.substr(fed)) == input.substr(end + 6), "bytes lost after a paste");
    const vren::PastedText text = paste.take(vren::TypedBytes::utf8);
    vren::fuzz::require(text.text.size() <= vren::kLongestPasteBytes, "a paste longer than the longest");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = vren::fuzz::asText(data, size);
    for (const auto bytes : {vren::TypedBytes::utf8, vren::TypedBytes::pc}) {
        decodeAll(input, vren::MoreInput::mayFollow, bytes);
        decodeAll(input, vren::MoreInput::none, bytes);
    }
    for (const std::size_t step : {std::size_t{1}, std::size_t{7}, input.size() + 1}) takePaste(input, step);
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
