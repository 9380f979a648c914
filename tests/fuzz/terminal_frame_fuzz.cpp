// Text that came from outside (an incoming name, a subject, a list entry)
// printed on the screen and sent to a terminal by the frame writer, at
// several terminal sizes, in the colour modes and character sets (a BBS
// client's PC bytes included), and as sixel images. The bytes sent hold
// control characters only inside the writer's own escape sequences: none
// from the data reaches the terminal; a sixel image holds only sixel data.
#include "fuzz_platform.h"
#include "platform/backends/terminal/sixel_picture.h"
#include "platform/backends/terminal/text_marks.h"
#include "platform/backends/terminal/terminal_frame.h"

namespace {

// The length of the control sequence (ESC [ parameters final byte) at the
// start of `rest`, or 0 when it is none.
std::size_t controlSequenceLength(std::string_view rest) {
    if (rest.size() < 3 || rest[0] != '\x1b' || rest[1] != '[') return 0;
    for (std::size_t i = 2; i < rest.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(rest[i]);
        if (b >= 0x40 && b <= 0x7e) return i + 1;
        if (b < 0x20 || b > 0x3f) return 0;
    }
    return 0;
}

// Cursor moves and scrolling regions, and sixel images whose data is only
// sixels, repeats, colour choices and line moves (0x21-0x7E).
void requireSixelOnly(std::string_view sent) {
    for (std::size_t i = 0; i < sent.size();) {
        if (const std::size_t n = controlSequenceLength(sent.substr(i))) {
            i += n;
            continue;
        }
        vren::fuzz::require(sent.substr(i).starts_with("\x1bP"), "neither a control sequence nor an image");
        const std::size_t end = sent.find("\x1b\\", i);
        vren::fuzz::require(end != std::string_view::npos, "an image without its end");
        for (std::size_t k = i + 2; k < end; ++k) {
            const unsigned char b = static_cast<unsigned char>(sent[k]);
            vren::fuzz::require(b >= 0x21 && b <= 0x7e, "a byte in an image that is no sixel data");
        }
        i = end + 2;
    }
}

// `pcBytes`: the bytes from 128 up are a BBS client's PC characters, not UTF-8.
void requireNoRawControls(std::string_view sent, bool pcBytes = false) {
    for (std::size_t i = 0; i < sent.size();) {
        if (const std::size_t n = controlSequenceLength(sent.substr(i))) {
            i += n;
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(sent[i]);
        vren::fuzz::require(b >= 0x20 && b != 0x7f, "a raw control byte sent to the terminal");
        // C1 controls in UTF-8: C2 80 to C2 9F.
        const bool c1 = !pcBytes && b == 0xc2 && i + 1 < sent.size() && static_cast<unsigned char>(sent[i + 1]) < 0xa0;
        vren::fuzz::require(!c1, "a C1 control sent to the terminal");
        ++i;
    }
}

void printAll(vren::Screen& screen, std::string_view data) {
    screen.enterGraphicsMode();
    for (std::size_t at = 0; at + 2 < data.size(); at += 40) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(data[at + k]); };
        screen.moveCursor(1 + b(0) % 25, 1 + b(1) % 80);
        screen.setTextColors(b(2) % 16, b(2) / 16);
        screen.printText(data.substr(at + 3, 37));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vren;
    if (size > 4000) return -1;
    Screen screen;
    keepTextMarks(screen);
    printAll(screen, fuzz::asText(data, size));
    const TerminalFrame blank;
    for (const TerminalSize terminal : {TerminalSize{80, 25}, TerminalSize{30, 10}}) {
        const TerminalFrame next = composeFrame(screen, terminal);
        for (const ColourMode mode : {ColourMode::ansi16, ColourMode::trueColour, ColourMode::none}) {
            requireNoRawControls(frameUpdate(blank, next, mode));
        }
        requireNoRawControls(frameUpdate(blank, next, {ColourMode::bbs, Characters::cp437}), true);
    }
    Screen before;
    keepTextMarks(before);
    before.enterGraphicsMode();
    for (const TerminalSize terminal : {TerminalSize{80, 25}, TerminalSize{80, 24}}) {
        const GridPlacement place = placeGrid(screen, terminal);
        if (!place.whole) continue;
        requireSixelOnly(sixelUpdate(&before.page(0), screen.page(0), place, {7, 13}, terminal));
        // With the text over the picture as characters: its cells get no image.
        const TextOverPicture text{textCells(screen), textCells(before)};
        requireSixelOnly(sixelUpdate(&before.page(0), screen.page(0), place, {6, 13}, terminal, &text));
    }
    return 0;
}
