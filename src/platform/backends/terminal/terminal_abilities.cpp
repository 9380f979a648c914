#include "platform/backends/terminal/terminal_abilities.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace vren {
namespace {

// Terminals known to take the aixterm bright colours, by the start of TERM.
constexpr std::array<std::string_view, 14> kBrightColourTerminals = {
    "xterm", "screen", "tmux", "rxvt", "alacritty", "kitty", "foot",
    "st-",   "st",     "konsole", "gnome", "vte", "putty", "wezterm"};

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool hasBrightColours(std::string_view term) {
    if (term.find("256color") != std::string_view::npos || term.find("direct") != std::string_view::npos) return true;
    return std::any_of(kBrightColourTerminals.begin(), kBrightColourTerminals.end(), [&](std::string_view name) {
        return name == "st" ? term == "st" : startsWith(term, name);
    });
}

bool isUtf8(std::string_view codeset) {
    std::string name;
    for (char ch : codeset) {
        if (ch != '-' && ch != '_') name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return name == "utf8";
}

}  // namespace

TerminalAbilities terminalAbilities(const char* term, const char* colorterm, const char* noColor,
                                    std::string_view codeset) {
    const bool utf8 = isUtf8(codeset);
    // Any value of NO_COLOR but the empty one asks for no colours.
    if (noColor && *noColor) return {ColourMode::none, utf8};
    const std::string_view depth = colorterm ? colorterm : "";
    if (depth == "truecolor" || depth == "24bit") return {ColourMode::trueColour, utf8};
    return {hasBrightColours(term ? term : "") ? ColourMode::ansi16 : ColourMode::basic16, utf8};
}

std::string environmentCodeset() {
    const locale_t wanted = ::newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (!wanted) return "ANSI_X3.4-1968";  // a locale that is not installed: plain C
    std::string name = ::nl_langinfo_l(CODESET, wanted);
    ::freelocale(wanted);
    return name;
}

}  // namespace vren
