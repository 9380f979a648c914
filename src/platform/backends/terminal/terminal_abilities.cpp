/*
 * Settles the terminal's colours, characters, pictures and cursor from environment values gathered
 * beforehand. processEnvironment() takes the snapshot, and terminalAbilities() passes it to one
 * helper per question. The character set is decided first because the choice of colours depends on
 * it. An explicit setting wins over what is inferred from the locale, TERM or TMUX, and an unknown
 * one throws SettingsError. No state is kept between calls.
 */
#include "platform/backends/terminal/terminal_abilities.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "platform/letter_case.h"
#include "platform/settings.h"

namespace vren {
namespace {

// Terminals known to take the aixterm bright colours, by the start of TERM.
constexpr std::array<std::string_view, 14> kBrightColourTerminals = {
    "xterm", "screen", "tmux", "rxvt", "alacritty", "kitty", "foot",
    "st-",   "st",     "konsole", "gnome", "vte", "putty", "wezterm"};

bool hasBrightColours(std::string_view term) {
    if (term.find("256color") != std::string_view::npos || term.find("direct") != std::string_view::npos) return true;
    return std::any_of(kBrightColourTerminals.begin(), kBrightColourTerminals.end(), [&](std::string_view name) {
        // "st" must match whole, since as a prefix it would accept any TERM starting with those
        // two letters; names such as "st-meta" match through "st-".
        return name == "st" ? term == "st" : term.starts_with(name);
    });
}

// A character set's name without case, '-' and '_': "UTF-8" and "utf8"
// are one.
std::string plainName(std::string_view name) {
    std::string plain;
    for (char ch : name) {
        if (ch != '-' && ch != '_') plain += smallLetter(ch);
    }
    return plain;
}

// Expects a name already through plainName(): "IBM-437" matches only as "ibm437".
bool isPcCharacterSet(const std::string& plain) { return plain == "cp437" || plain == "ibm437" || plain == "437"; }

Characters charactersOf(const TerminalEnvironment& e) {
    // An empty VREN_CHARSET counts as not set, so the locale's codeset decides. There an unknown
    // set such as ISO-8859-1 falls back to ASCII instead of throwing.
    if (e.charset && *e.charset) {
        const std::string plain = plainName(e.charset);
        if (isPcCharacterSet(plain)) return Characters::cp437;
        if (plain == "utf8") return Characters::utf8;
        if (plain == "ascii") return Characters::ascii;
        throw SettingsError(std::string("VREN_CHARSET must be cp437, utf-8 or ascii, not \"") + e.charset + "\"");
    }
    const std::string plain = plainName(e.codeset);
    if (isPcCharacterSet(plain)) return Characters::cp437;
    return plain == "utf8" ? Characters::utf8 : Characters::ascii;
}

PictureChoice picturesOf(const TerminalEnvironment& e) {
    const std::string_view value = e.pictures ? e.pictures : "";
    // An explicit choice comes before the tmux test, so "sixel" holds inside tmux too.
    if (value == "sixel") return PictureChoice::sixel;
    if (value == "blocks") return PictureChoice::blocks;
    if (!value.empty()) {
        throw SettingsError("VREN_TERMINAL_PICTURES must be sixel or blocks, not \"" + std::string(value) + "\"");
    }
    // tmux passes no sixel images on unless built and set up for it.
    return e.tmux && *e.tmux ? PictureChoice::blocks : PictureChoice::ask;
}

bool showsCursor(const TerminalEnvironment& e) {
    // Unset and empty both mean on; the match is exact, so "On" throws.
    const std::string_view value = e.cursor ? e.cursor : "";
    if (value.empty() || value == "on") return true;
    if (value == "off") return false;
    throw SettingsError("VREN_TERMINAL_CURSOR must be on or off, not \"" + std::string(value) + "\"");
}

ColourMode coloursOf(const TerminalEnvironment& e, Characters characters) {
    // Any value of NO_COLOR but the empty one asks for no colours.
    if (e.noColor && *e.noColor) return ColourMode::none;
    // Tested before COLORTERM, so a CP437 terminal gets the BBS colours even with
    // COLORTERM=truecolor.
    if (characters == Characters::cp437) return ColourMode::bbs;
    // Only the trueColour answer counts here; for the rest TERM decides: "xterm" gives ansi16,
    // "linux" basic16.
    if (colourModeFor(e.colorterm) == ColourMode::trueColour) return ColourMode::trueColour;
    return hasBrightColours(e.term ? e.term : "") ? ColourMode::ansi16 : ColourMode::basic16;
}

}  // namespace

ColourMode colourModeFor(const char* colorterm) {
    const std::string_view value = colorterm ? colorterm : "";
    return value == "truecolor" || value == "24bit" ? ColourMode::trueColour : ColourMode::ansi16;
}

TerminalAbilities terminalAbilities(const TerminalEnvironment& environment) {
    const Characters characters = charactersOf(environment);
    TerminalAbilities abilities{coloursOf(environment, characters), characters, picturesOf(environment)};
    abilities.showCursor = showsCursor(environment);
    return abilities;
}

TerminalEnvironment processEnvironment() {
    // The values go in by position and must keep the field order of TerminalEnvironment; as nearly
    // all are const char*, a swap would still compile. The pointers refer to the process's
    // environment, so a later setenv() may invalidate them.
    return {std::getenv("TERM"),         std::getenv("COLORTERM"),
            std::getenv("NO_COLOR"),     std::getenv("VREN_CHARSET"),
            std::getenv("VREN_TERMINAL_PICTURES"), std::getenv("TMUX"),
            std::getenv("VREN_TERMINAL_CURSOR"), environmentCodeset()};
}

std::string environmentCodeset() {
    if (const locale_t wanted = ::newlocale(LC_CTYPE_MASK, "", locale_t{})) {
        // Copied into a string because the result of nl_langinfo_l() may not outlive the locale
        // freed next.
        std::string name = ::nl_langinfo_l(CODESET, wanted);
        ::freelocale(wanted);
        return name;
    }
    // A locale that is not installed here (common on servers reached over
    // SSH) still names the character set the terminal was set up for.
    return codesetOfLocaleName(localeName(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")));
}

std::string_view localeName(const char* lcAll, const char* lcCtype, const char* lang) {
    // The first non-empty name wins, and the returned view points into that argument, which must
    // outlive it.
    for (const char* name : {lcAll, lcCtype, lang}) {
        if (name && *name) return name;
    }
    return "C";
}

std::string codesetOfLocaleName(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return "ANSI_X3.4-1968";  // "C", "POSIX", "de_DE": no UTF-8
    // For "de_DE.UTF-8@euro" the dot is at 5 and '@' at 11, so 11 - 5 - 1 = 5 characters are
    // taken. Without '@', npos leaves a huge count, which substr() cuts at the end of the name.
    return std::string(name.substr(dot + 1, name.find('@', dot) - dot - 1));
}

}  // namespace vren
