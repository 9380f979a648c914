// The PC keyboard's key codes, in one table that every key source and the
// editor read: the key-script parser, the window's key table, the terminal's
// key decoder and the program's table of extended keys.
//
// A key in one modifier state gives nothing, an ordinary character, or an
// extended key: NUL followed by its scan code. Alt wins over Ctrl, Ctrl over
// Shift, as on the PC.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vren::pc {

enum Modifier { plain, shift, ctrl, alt };

struct Code {
    enum class Kind : std::uint8_t { none, character, scan };
    Kind kind = Kind::none;
    std::uint8_t value = 0;

    // Whether `typed`, a character as readKey() gives it, is this ordinary key.
    friend constexpr bool operator==(Code code, char typed) {
        return code.kind == Kind::character && code.value == static_cast<std::uint8_t>(typed);
    }
};

constexpr Code none() { return {}; }
constexpr Code character(int value) { return {Code::Kind::character, static_cast<std::uint8_t>(value)}; }
constexpr Code scan(int value) { return {Code::Kind::scan, static_cast<std::uint8_t>(value)}; }

// A key by name, as key scripts write it, with its code in each modifier state.
struct NamedKey {
    std::string_view name;
    std::array<Code, 4> codes;  // plain, Shift, Ctrl, Alt
};

constexpr Code kEscape = character(27), kBackspace = character(8), kEnter = character(13), kTab = character(9);

inline constexpr NamedKey kNamedKeys[] = {
    {"F1", {scan(59), scan(84), scan(94), scan(104)}},    {"F2", {scan(60), scan(85), scan(95), scan(105)}},
    {"F3", {scan(61), scan(86), scan(96), scan(106)}},    {"F4", {scan(62), scan(87), scan(97), scan(107)}},
    {"F5", {scan(63), scan(88), scan(98), scan(108)}},    {"F6", {scan(64), scan(89), scan(99), scan(109)}},
    {"F7", {scan(65), scan(90), scan(100), scan(110)}},   {"F8", {scan(66), scan(91), scan(101), scan(111)}},
    {"F9", {scan(67), scan(92), scan(102), scan(112)}},   {"F10", {scan(68), scan(93), scan(103), scan(113)}},
    {"F11", {scan(133), scan(135), scan(137), scan(139)}}, {"F12", {scan(134), scan(136), scan(138), scan(140)}},
    {"HOME", {scan(71), scan(71), scan(119), scan(151)}}, {"UP", {scan(72), scan(72), scan(141), scan(152)}},
    {"PGUP", {scan(73), scan(73), scan(132), scan(153)}}, {"LEFT", {scan(75), scan(75), scan(115), scan(155)}},
    {"RIGHT", {scan(77), scan(77), scan(116), scan(157)}}, {"END", {scan(79), scan(79), scan(117), scan(159)}},
    {"DOWN", {scan(80), scan(80), scan(145), scan(160)}}, {"PGDN", {scan(81), scan(81), scan(118), scan(161)}},
    {"INS", {scan(82), scan(82), scan(146), scan(162)}},  {"DEL", {scan(83), scan(83), scan(147), scan(163)}},
    {"TAB", {kTab, scan(15), scan(148), scan(165)}},      {"ESC", {kEscape, kEscape, kEscape, scan(1)}},
    {"BS", {kBackspace, kBackspace, character(127), scan(14)}},{"ENTER", {kEnter, kEnter, character(10), scan(28)}},
};

// The keypad keys that give codes of their own, which key scripts do not name.
struct KeypadCodes {
    static constexpr std::array<Code, 4> slash{none(), none(), scan(149), scan(164)};
    static constexpr std::array<Code, 4> star{none(), none(), scan(150), scan(55)};
    static constexpr std::array<Code, 4> minus{none(), none(), scan(142), scan(74)};
    static constexpr std::array<Code, 4> plus{none(), none(), scan(144), scan(78)};
    static constexpr std::array<Code, 4> five{none(), none(), scan(143), none()};
    static constexpr std::array<Code, 4> enter{kEnter, kEnter, character(10), scan(166)};
};
constexpr Code kCtrlPrintScreen = scan(114);

constexpr const NamedKey* findNamedKey(std::string_view name) {
    for (const NamedKey& key : kNamedKeys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

// The codes of a named key; the name must be in the table (checked when the
// caller is evaluated at compile time).
constexpr const std::array<Code, 4>& codesOf(std::string_view name) { return findNamedKey(name)->codes; }

// The scan code of a named extended key without modifiers ("F1", "LEFT").
constexpr int scanCodeOf(std::string_view name) { return codesOf(name)[plain].value; }

// The main block of the PC keyboard by scan code, from scan code 2; "\1"
// stands where a key types no character (Backspace, Tab, Enter, Ctrl, Shift).
constexpr std::string_view kMainKeys = "1234567890-=\1\1QWERTYUIOP[]\1\1ASDFGHJKL;'`\1\\ZXCVBNM,./";

// Alt with a key of the main block: the scan code of that key, except the
// top row, whose Alt codes are 120 onward.
constexpr std::optional<int> altScanCode(char key) {
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    const std::size_t at = key == '\1' ? std::string_view::npos : kMainKeys.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    return at < 12 ? 120 + static_cast<int>(at) : 2 + static_cast<int>(at);
}

// Ctrl with a key of the main block: a letter's control character, and the
// few other keys the PC gives one (Ctrl+2 is NUL, an extended key of its own).
constexpr Code ctrlCode(char key) {
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    if (key >= 'A' && key <= 'Z') return character(key - 'A' + 1);
    switch (key) {
    case '2': return scan(3);
    case '6': return character(30);
    case '-': return character(31);
    case '[': return character(27);
    case ']': return character(29);
    case '\\': return character(28);
    default: return none();
    }
}

// The key string (as Keyboard::readKey returns it) of a code, or nullopt for none.
std::optional<std::string> keyString(Code code);

// The code of a key named as key scripts name it: an optional "SHIFT-",
// "CTRL-" or "ALT-" and a key of the table, a letter for Ctrl, or a key of
// the main block for Alt. Letter case does not matter.
Code codeOfName(std::string_view name);

}  // namespace vren::pc
