// What the terminal can show, from what its environment says about it: the
// colours (TERM, COLORTERM, NO_COLOR), the characters it takes (the
// locale's character set, or VREN_CHARSET) and how pictures are drawn
// (VREN_TERMINAL_PICTURES, TMUX) and whether its own cursor follows the
// typing (VREN_TERMINAL_CURSOR). A pure decision, so that each case is a
// test.
#pragma once

#include <string>
#include <string_view>

namespace vren {

enum class ColourMode {
    ansi16,      // the 16 colours, bright ones through the aixterm codes 90-97 and 100-107
    basic16,     // the eight colours 30-37 and 40-47, bold for a bright foreground
    trueColour,  // the exact colours as 24-bit RGB
    bbs,         // as ANSI-BBS terminals take them: 30-37 and 40-47, bold for a
                 // bright foreground, blink for a bright background
    none         // no colours: the terminal's own, reverse video for highlighted text
};

enum class Characters {
    utf8,   // box lines and blocks as Unicode characters in UTF-8
    ascii,  // ASCII stand-ins for them
    cp437,  // the PC's own bytes (a BBS client): no UTF-8, no alternate screen
};

// How pictures are drawn: asked of the terminal (sixel where it says it has
// it), or told.
enum class PictureChoice { ask, sixel, blocks };

struct TerminalAbilities {
    // Not explicit: a colour mode alone means a UTF-8 terminal.
    TerminalAbilities(ColourMode colours = ColourMode::ansi16, bool utf8 = true)
        : colours(colours), characters(utf8 ? Characters::utf8 : Characters::ascii) {}
    TerminalAbilities(ColourMode colours, Characters characters, PictureChoice pictures = PictureChoice::ask)
        : colours(colours), characters(characters), pictures(pictures) {}
    ColourMode colours;
    Characters characters;
    PictureChoice pictures = PictureChoice::ask;
    // The terminal's own cursor stands where the typing goes (screen readers
    // follow it); off: it stays hidden, and only the drawn cursor shows.
    bool showCursor = true;
    friend bool operator==(const TerminalAbilities&, const TerminalAbilities&) = default;
};

// The environment's say, each value nullptr when it is not set.
struct TerminalEnvironment {
    const char* term = nullptr;
    const char* colorterm = nullptr;
    const char* noColor = nullptr;
    const char* charset = nullptr;   // VREN_CHARSET: cp437, utf-8 or ascii; else the locale's
    const char* pictures = nullptr;  // VREN_TERMINAL_PICTURES: sixel or blocks; else asked
    const char* tmux = nullptr;      // TMUX: inside tmux, which passes no sixel on
    const char* cursor = nullptr;    // VREN_TERMINAL_CURSOR: on (the default) or off
    std::string codeset;             // the locale's character set ("UTF-8", "ANSI_X3.4-1968", ...)
};

// Throws SettingsError for a VREN_CHARSET, VREN_TERMINAL_PICTURES or
// VREN_TERMINAL_CURSOR it does not know.
TerminalAbilities terminalAbilities(const TerminalEnvironment& environment);
// The environment of this process.
TerminalEnvironment processEnvironment();

// What COLORTERM (nullptr when it is not set) alone says: 24-bit colours,
// or the 16 colours.
ColourMode colourModeFor(const char* colorterm);

// The name of the character set of the locale the environment asks for
// (LC_ALL, LC_CTYPE, LANG), without changing the program's own locale.
std::string environmentCodeset();
// The locale the environment asks for: LC_ALL, else LC_CTYPE, else LANG
// (nullptr or empty when not set), else "C"; and the character set its name
// gives ("de_DE.UTF-8@euro": "UTF-8").
std::string_view localeName(const char* lcAll, const char* lcCtype, const char* lang);
std::string codesetOfLocaleName(std::string_view name);

}  // namespace vren
