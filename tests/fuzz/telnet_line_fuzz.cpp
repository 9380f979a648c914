// The bytes of a door's line through the telnet filter, as the terminal
// backend reads them: all at once, and cut into pieces where the input's
// first byte says. The pieces give what the whole gives; nothing typed is
// longer than what came; every answer is a whole IAC verb option; a window
// size is one the frame writer can hold; a line without a byte 255 is left
// alone.
#include "fuzz_platform.h"
#include "platform/backends/terminal/telnet_line.h"

namespace {

struct Read {
    std::string typed;
    std::string replies;
    std::optional<vren::TerminalSize> size;
};

Read readAll(std::string_view input, std::size_t piece) {
    vren::TelnetLine line;
    Read out;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        line.take(input.substr(at, piece), out.typed, out.replies);
    }
    line.dropWait(out.typed);
    out.size = line.windowSize();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] % 7 + 1;
    const std::string_view input = vren::fuzz::asText(data + 1, size - 1);
    const Read whole = readAll(input, input.size() + 1);
    const Read pieces = readAll(input, piece);
    vren::fuzz::require(whole.typed == pieces.typed && whole.replies == pieces.replies && whole.size == pieces.size,
                        "the line read in pieces is not the line read whole");
    vren::fuzz::require(whole.typed.size() <= input.size(), "more typed than came");
    vren::fuzz::require(whole.replies.size() % 3 == 0, "an answer that is no IAC verb option");
    for (std::size_t at = 0; at < whole.replies.size(); at += 3) {
        const auto verb = static_cast<unsigned char>(whole.replies[at + 1]);
        vren::fuzz::require(whole.replies[at] == '\xFF' && verb >= vren::telnet::kWill, "an answer that is no verb");
    }
    if (whole.size) {
        vren::fuzz::require(whole.size->columns >= 1 && whole.size->rows >= 1 && whole.size->columns <= 500 &&
                                whole.size->rows <= 500,
                            "a window size the frame cannot hold");
    }
    if (input.find('\xFF') == std::string_view::npos) {
        vren::fuzz::require(whole.typed == input && whole.replies.empty(), "a plain line was changed");
    }
    return 0;
}
