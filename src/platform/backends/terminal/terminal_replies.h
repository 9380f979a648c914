// The terminal's answers to what the backend asks it at the start: the
// primary device attributes (ESC [ c, answered "ESC [ ? 63 ; 1 ; 4 c": 4 is
// sixel graphics) and xterm's window reports (ESC [ 16 t: the cell size in
// pixels, "ESC [ 6 ; height ; width t"; ESC [ 14 t: the text area's,
// "ESC [ 4 ; height ; width t"). They arrive among typed keys, from outside:
// a pure parser, so that each case is a test.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backends/terminal/terminal_abilities.h"
#include "platform/backends/terminal/terminal_frame.h"

namespace vren {

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct TerminalAnswers {
    bool attributesCame = false;  // the device attributes: nothing else comes after them
    bool sixel = false;
    std::optional<PixelSize> cell;
    std::optional<PixelSize> textArea;
    friend bool operator==(const TerminalAnswers&, const TerminalAnswers&) = default;
};

// The question, in the order the answers come back: the device attributes
// last, since every terminal answers them.
constexpr std::string_view kPictureQuestion = "\x1b[16t\x1b[14t\x1b[c";

// Takes the answers out of `input` into `answers`; what is no answer (typed
// keys) stays, in its order. An answer not finished yet stays at the end.
void takeAnswers(std::string& input, TerminalAnswers& answers);

// The size of one terminal cell in pixels: the cell report, else the text
// area's divided by the terminal's size in cells; nullopt when neither came
// (or says nothing sensible).
std::optional<PixelSize> cellPixels(const TerminalAnswers& answers, TerminalSize cells);

// Whether pictures are drawn as sixel images, and each 8 x 14 cell's size on
// the terminal; nullopt for half blocks. Sixel needs the terminal to say so
// (or VREN_TERMINAL_PICTURES=sixel) and a cell size; told sixel without a
// size, each cell is drawn at its own 8 x 14.
std::optional<PixelSize> sixelCellSize(PictureChoice choice, const TerminalAnswers& answers, TerminalSize cells);

}  // namespace vren
