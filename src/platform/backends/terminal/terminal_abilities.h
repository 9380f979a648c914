// What the terminal can show, from what its environment says about it: the
// colours (TERM, COLORTERM, NO_COLOR) and whether it takes UTF-8 (the
// locale's character set). A pure decision, so that each case is a test.
#pragma once

#include <string>
#include <string_view>

namespace vren {

enum class ColourMode {
    ansi16,      // the 16 colours, bright ones through the aixterm codes 90-97 and 100-107
    basic16,     // the eight colours 30-37 and 40-47, bold for a bright foreground
    trueColour,  // the exact colours as 24-bit RGB
    none         // no colours: the terminal's own, reverse video for highlighted text
};

struct TerminalAbilities {
    // Not explicit: a colour mode alone means a UTF-8 terminal.
    TerminalAbilities(ColourMode colours = ColourMode::ansi16, bool utf8 = true) : colours(colours), utf8(utf8) {}
    ColourMode colours;
    bool utf8;  // else ASCII stand-ins for block and box characters
    friend bool operator==(const TerminalAbilities&, const TerminalAbilities&) = default;
};

// From the values of TERM, COLORTERM and NO_COLOR (nullptr when not set) and
// the name of the locale's character set ("UTF-8", "ANSI_X3.4-1968", ...).
TerminalAbilities terminalAbilities(const char* term, const char* colorterm, const char* noColor,
                                    std::string_view codeset);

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
