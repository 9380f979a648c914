#include "platform/backends/terminal/terminal_abilities.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "platform/letter_case.h"

namespace vren {
namespace {

// Terminals known to take the aixterm bright colours, by the start of TERM.
constexpr std::array<std::string_view, 14> kBrightColourTerminals = {
    "xterm", "screen", "tmux", "rxvt", "alacritty", "kitty", "foot",
    "st-",   "st",     "konsole", "gnome", "vte", "putty", "wezterm"};

bool hasBrightColours(std::string_view term) {
    if (term.find("256color") != std::string_view::npos || term.find("direct") != std::string_view::npos) return true;
    return std::any_of(kBrightColourTerminals.begin(), kBrightColourTerminals.end(), [&](std::string_view name) {
        return name == "st" ? term == "st" : term.starts_with(name);
    });
}

bool isUtf8(std::string_view codeset) {
    std::string name;
    for (char ch : codeset) {
        if (ch != '-' && ch != '_') name += smallLetter(ch);
    }
    return name == "utf8";
}

}  // namespace

ColourMode colourModeFor(const char* colorterm) {
    const std::string_view value = colorterm ? colorterm : "";
    return value == "truecolor" || value == "24bit" ? ColourMode::trueColour : ColourMode::ansi16;
}

TerminalAbilities terminalAbilities(const char* term, const char* colorterm, const char* noColor,
                                    std::string_view codeset) {
    const bool utf8 = isUtf8(codeset);
    // Any value of NO_COLOR but the empty one asks for no colours.
    if (noColor && *noColor) return {ColourMode::none, utf8};
    if (colourModeFor(colorterm) == ColourMode::trueColour) return {ColourMode::trueColour, utf8};
    return {hasBrightColours(term ? term : "") ? ColourMode::ansi16 : ColourMode::basic16, utf8};
}

std::string environmentCodeset() {
    if (const locale_t wanted = ::newlocale(LC_CTYPE_MASK, "", locale_t{})) {
        std::string name = ::nl_langinfo_l(CODESET, wanted);
        ::freelocale(wanted);
        return name;
    }
    // A locale that is not installed here (common on servers reached over
    // SSH) still names the character set the terminal was set up for.
    return codesetOfLocaleName(localeName(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")));
}

std::string_view localeName(const char* lcAll, const char* lcCtype, const char* lang) {
    for (const char* name : {lcAll, lcCtype, lang}) {
        if (name && *name) return name;
    }
    return "C";
}

std::string codesetOfLocaleName(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return "ANSI_X3.4-1968";  // "C", "POSIX", "de_DE": no UTF-8
    return std::string(name.substr(dot + 1, name.find('@', dot) - dot - 1));
}

}  // namespace vren
