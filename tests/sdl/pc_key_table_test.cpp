// The key table against the PC keyboard's published key codes (the BIOS
// keyboard services of the IBM PC AT and enhanced keyboard), key by key, with
// no modifier, Shift, Ctrl and Alt.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/backends/sdl/pc_key_table.h"

namespace vren::sdl {
namespace {

// What one key in one modifier state must give.
struct Want {
    // For every kind but key the code stays empty.
    PcKey::Kind kind;
    std::string code;
};

// The table itself supplies no character here; the text input that follows the press does.
Want text() { return {PcKey::Kind::text, {}}; }
Want none() { return {PcKey::Kind::nothing, {}}; }
Want brk() { return {PcKey::Kind::ctrlBreak, {}}; }
// An extended key: NUL followed by the scan code. Codes above 127, such as 133 for F11, may turn
// negative as a char, which is why describe reads them back as unsigned.
Want ext(int scanCode) { return {PcKey::Kind::key, std::string{'\0', static_cast<char>(scanCode)}}; }
// The count and character go in round brackets: braces would make a string of two characters.
Want chr(int code) { return {PcKey::Kind::key, std::string(1, static_cast<char>(code))}; }

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    // The position in this array is the modifier state, in the same order as kStates and
    // kStateNames; the three must be changed together.
    std::array<Want, 4> want;  // none, Shift, Ctrl, Alt
};

// Only left-hand modifiers stand here. Right Alt can mean AltGr and is tested on its own further
// down.
constexpr std::array<std::uint16_t, 4> kStates = {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT};
constexpr std::array<const char*, 4> kStateNames = {"alone", "Shift", "Ctrl", "Alt"};

// Turns a key into words, so that a mismatch reads as "NUL 59" against "character 13" rather than
// as raw bytes.
std::string describe(const PcKey& key) {
    switch (key.kind) {
    case PcKey::Kind::text: return "text input";
    case PcKey::Kind::nothing: return "nothing";
    case PcKey::Kind::ctrlBreak: return "Ctrl-Break";
    case PcKey::Kind::key: break;
    }
    // The length tells the two forms apart: NUL and 59 become "NUL 59", while a lone carriage
    // return becomes "character 13".
    if (key.code.size() == 2 && key.code[0] == '\0') return "NUL " + std::to_string(static_cast<unsigned char>(key.code[1]));
    return "character " + std::to_string(static_cast<unsigned char>(key.code[0]));
}

// Checks one key in all four states. The extra modifiers are added to each state, so with KMOD_NUM
// the third round means Ctrl held while Num Lock is on.
void expectKeys(const KeyCase& row, std::uint16_t extraModifiers = 0) {
    for (std::size_t state = 0; state < kStates.size(); ++state) {
        const PcKey got = pcKeyFor(row.key, kStates[state] | extraModifiers);
        // The expected key takes the same form as the result, so both are described by the same
        // function.
        const PcKey want{row.want[state].kind, row.want[state].code};
        EXPECT_EQ(describe(got), describe(want)) << row.name << " with " << kStateNames[state];
    }
}

// Letters: the text input types them; Ctrl gives the control character,
// Alt the key's scan code.
const KeyCase kLetterKeys[] = {
    {"Q", SDLK_q, {text(), text(), chr(17), ext(16)}}, {"W", SDLK_w, {text(), text(), chr(23), ext(17)}},
    {"E", SDLK_e, {text(), text(), chr(5), ext(18)}},  {"R", SDLK_r, {text(), text(), chr(18), ext(19)}},
    {"T", SDLK_t, {text(), text(), chr(20), ext(20)}}, {"Y", SDLK_y, {text(), text(), chr(25), ext(21)}},
    {"U", SDLK_u, {text(), text(), chr(21), ext(22)}}, {"I", SDLK_i, {text(), text(), chr(9), ext(23)}},
    {"O", SDLK_o, {text(), text(), chr(15), ext(24)}}, {"P", SDLK_p, {text(), text(), chr(16), ext(25)}},
    {"A", SDLK_a, {text(), text(), chr(1), ext(30)}},  {"S", SDLK_s, {text(), text(), chr(19), ext(31)}},
    {"D", SDLK_d, {text(), text(), chr(4), ext(32)}},  {"F", SDLK_f, {text(), text(), chr(6), ext(33)}},
    {"G", SDLK_g, {text(), text(), chr(7), ext(34)}},  {"H", SDLK_h, {text(), text(), chr(8), ext(35)}},
    {"J", SDLK_j, {text(), text(), chr(10), ext(36)}}, {"K", SDLK_k, {text(), text(), chr(11), ext(37)}},
    {"L", SDLK_l, {text(), text(), chr(12), ext(38)}}, {"Z", SDLK_z, {text(), text(), chr(26), ext(44)}},
    {"X", SDLK_x, {text(), text(), chr(24), ext(45)}}, {"C", SDLK_c, {text(), text(), chr(3), ext(46)}},
    {"V", SDLK_v, {text(), text(), chr(22), ext(47)}}, {"B", SDLK_b, {text(), text(), chr(2), ext(48)}},
    {"N", SDLK_n, {text(), text(), chr(14), ext(49)}}, {"M", SDLK_m, {text(), text(), chr(13), ext(50)}},
};

const KeyCase kDigitAndPunctuationKeys[] = {
    {"1", SDLK_1, {text(), text(), none(), ext(120)}},    {"2", SDLK_2, {text(), text(), ext(3), ext(121)}},
    {"3", SDLK_3, {text(), text(), none(), ext(122)}},    {"4", SDLK_4, {text(), text(), none(), ext(123)}},
    {"5", SDLK_5, {text(), text(), none(), ext(124)}},    {"6", SDLK_6, {text(), text(), chr(30), ext(125)}},
    {"7", SDLK_7, {text(), text(), none(), ext(126)}},    {"8", SDLK_8, {text(), text(), none(), ext(127)}},
    {"9", SDLK_9, {text(), text(), none(), ext(128)}},    {"0", SDLK_0, {text(), text(), none(), ext(129)}},
    {"-", SDLK_MINUS, {text(), text(), chr(31), ext(130)}}, {"=", SDLK_EQUALS, {text(), text(), none(), ext(131)}},
    {"[", SDLK_LEFTBRACKET, {text(), text(), chr(27), ext(26)}},
    {"]", SDLK_RIGHTBRACKET, {text(), text(), chr(29), ext(27)}},
    {";", SDLK_SEMICOLON, {text(), text(), none(), ext(39)}}, {"'", SDLK_QUOTE, {text(), text(), none(), ext(40)}},
    {"`", SDLK_BACKQUOTE, {text(), text(), none(), ext(41)}},
    {"\\", SDLK_BACKSLASH, {text(), text(), chr(28), ext(43)}},
    {",", SDLK_COMMA, {text(), text(), none(), ext(51)}},  {".", SDLK_PERIOD, {text(), text(), none(), ext(52)}},
    {"/", SDLK_SLASH, {text(), text(), none(), ext(53)}},  {"Space", SDLK_SPACE, {text(), text(), chr(32), chr(32)}},
    {"keypad /", SDLK_KP_DIVIDE, {text(), text(), ext(149), ext(164)}},
    {"keypad *", SDLK_KP_MULTIPLY, {text(), text(), ext(150), ext(55)}},
    {"keypad -", SDLK_KP_MINUS, {text(), text(), ext(142), ext(74)}},
    {"keypad +", SDLK_KP_PLUS, {text(), text(), ext(144), ext(78)}},
};

// F1 to F10 run in blocks of ten: from 59 alone, 84 with Shift, 94 with Ctrl and 104 with Alt, so
// Ctrl+F3 is 94 + 2 = 96. F11 and F12 lie outside these blocks and go up by two for each state.
// Shift makes no difference to the cursor keys, but turns Tab into an extended key. Pause and
// Scroll Lock act only with Ctrl.
const KeyCase kControlKeys[] = {
    {"Esc", SDLK_ESCAPE, {chr(27), chr(27), chr(27), ext(1)}},
    {"Backspace", SDLK_BACKSPACE, {chr(8), chr(8), chr(127), ext(14)}},
    {"Tab", SDLK_TAB, {chr(9), ext(15), ext(148), ext(165)}},
    {"Enter", SDLK_RETURN, {chr(13), chr(13), chr(10), ext(28)}},
    {"keypad Enter", SDLK_KP_ENTER, {chr(13), chr(13), chr(10), ext(166)}},
    {"F1", SDLK_F1, {ext(59), ext(84), ext(94), ext(104)}},
    {"F2", SDLK_F2, {ext(60), ext(85), ext(95), ext(105)}},
    {"F3", SDLK_F3, {ext(61), ext(86), ext(96), ext(106)}},
    {"F4", SDLK_F4, {ext(62), ext(87), ext(97), ext(107)}},
    {"F5", SDLK_F5, {ext(63), ext(88), ext(98), ext(108)}},
    {"F6", SDLK_F6, {ext(64), ext(89), ext(99), ext(109)}},
    {"F7", SDLK_F7, {ext(65), ext(90), ext(100), ext(110)}},
    {"F8", SDLK_F8, {ext(66), ext(91), ext(101), ext(111)}},
    {"F9", SDLK_F9, {ext(67), ext(92), ext(102), ext(112)}},
    {"F10", SDLK_F10, {ext(68), ext(93), ext(103), ext(113)}},
    {"F11", SDLK_F11, {ext(133), ext(135), ext(137), ext(139)}},
    {"F12", SDLK_F12, {ext(134), ext(136), ext(138), ext(140)}},
    {"Home", SDLK_HOME, {ext(71), ext(71), ext(119), ext(151)}},
    {"Up", SDLK_UP, {ext(72), ext(72), ext(141), ext(152)}},
    {"PgUp", SDLK_PAGEUP, {ext(73), ext(73), ext(132), ext(153)}},
    {"Left", SDLK_LEFT, {ext(75), ext(75), ext(115), ext(155)}},
    {"Right", SDLK_RIGHT, {ext(77), ext(77), ext(116), ext(157)}},
    {"End", SDLK_END, {ext(79), ext(79), ext(117), ext(159)}},
    {"Down", SDLK_DOWN, {ext(80), ext(80), ext(145), ext(160)}},
    {"PgDn", SDLK_PAGEDOWN, {ext(81), ext(81), ext(118), ext(161)}},
    {"Ins", SDLK_INSERT, {ext(82), ext(82), ext(146), ext(162)}},
    {"Del", SDLK_DELETE, {ext(83), ext(83), ext(147), ext(163)}},
    {"Pause", SDLK_PAUSE, {none(), none(), brk(), none()}},
    {"Scroll Lock", SDLK_SCROLLLOCK, {none(), none(), brk(), none()}},
    {"Print Screen", SDLK_PRINTSCREEN, {none(), none(), ext(114), none()}},
};

// With Num Lock off the keypad is the cursor block; Shift turns it back to
// digits, which arrive as text; Alt with it is the PC's entry of a
// character by number, not offered.
const KeyCase kKeypadWithoutNumLock[] = {
    {"keypad 7", SDLK_KP_7, {ext(71), text(), ext(119), none()}},
    {"keypad 8", SDLK_KP_8, {ext(72), text(), ext(141), none()}},
    {"keypad 9", SDLK_KP_9, {ext(73), text(), ext(132), none()}},
    {"keypad 4", SDLK_KP_4, {ext(75), text(), ext(115), none()}},
    {"keypad 5", SDLK_KP_5, {text(), text(), ext(143), none()}},
    {"keypad 6", SDLK_KP_6, {ext(77), text(), ext(116), none()}},
    {"keypad 1", SDLK_KP_1, {ext(79), text(), ext(117), none()}},
    {"keypad 2", SDLK_KP_2, {ext(80), text(), ext(145), none()}},
    {"keypad 3", SDLK_KP_3, {ext(81), text(), ext(118), none()}},
    {"keypad 0", SDLK_KP_0, {ext(82), text(), ext(146), none()}},
    {"keypad .", SDLK_KP_PERIOD, {ext(83), text(), ext(147), none()}},
};

// With Num Lock on the keypad types digits, and Shift makes it the cursor
// block.
const KeyCase kKeypadWithNumLock[] = {
    {"keypad 7", SDLK_KP_7, {text(), ext(71), ext(119), none()}},
    {"keypad 2", SDLK_KP_2, {text(), ext(80), ext(145), none()}},
    {"keypad .", SDLK_KP_PERIOD, {text(), ext(83), ext(147), none()}},
};

// The Ctrl column is the letter's place in the alphabet: Q is the 17th, so 17. The Alt column
// follows the keyboard's rows instead: Q to P are 16 to 25, A to L 30 to 38, and Z to M 44 to 50.
TEST(PcKeyTable, LettersMatchThePcKeyboard) {
    for (const KeyCase& row : kLetterKeys) expectKeys(row);
}

TEST(PcKeyTable, DigitsAndPunctuationMatchThePcKeyboard) {
    for (const KeyCase& row : kDigitAndPunctuationKeys) expectKeys(row);
}

TEST(PcKeyTable, FunctionAndCursorKeysMatchThePcKeyboard) {
    for (const KeyCase& row : kControlKeys) expectKeys(row);
}

// Num Lock swaps the first two columns and leaves the others alone. Keypad 7 gives NUL 71 alone
// and text with Shift while it is off, and the reverse while it is on; Ctrl gives NUL 119 either
// way.
TEST(PcKeyTable, KeypadFollowsNumLock) {
    for (const KeyCase& row : kKeypadWithoutNumLock) expectKeys(row);
    for (const KeyCase& row : kKeypadWithNumLock) expectKeys(row, KMOD_NUM);
}

// With Caps Lock on, a letter still counts as text, so its case is left to the text input. Ctrl
// and Alt with a letter must give the same codes as without it.
TEST(PcKeyTable, CapsLockChangesNoExtendedKey) {
    for (const KeyCase& row : kControlKeys) expectKeys(row, KMOD_CAPS);
    for (const KeyCase& row : kLetterKeys) expectKeys(row, KMOD_CAPS);
}

// Modifiers held together, the right-hand modifier keys, and AltGr.
TEST(PcKeyTable, CombinedAndRightHandModifiers) {
    // One exact set of modifiers with one result, for combinations the four-state rows cannot
    // express.
    struct Case {
        const char* name;
        SDL_Keycode key;
        std::uint16_t modifiers;
        Want want;
    };
    // Right Alt depends on the key: with F4 or Del it acts as Alt, while with Q or 2 it is AltGr
    // and leaves the character to the text input. Adding left Alt makes it plain Alt again, so X
    // gives NUL 45. Ctrl with right Alt is also read as AltGr, since some systems report that key
    // so. The value E9 is the Unicode number of é, which SDL uses as the keycode of a key that
    // types it.
    const Case cases[] = {
        {"Ctrl+Alt+F1: Alt wins", SDLK_F1, KMOD_LCTRL | KMOD_LALT, ext(104)},
        {"Shift+Ctrl+Left: Ctrl wins", SDLK_LEFT, KMOD_LSHIFT | KMOD_LCTRL, ext(115)},
        {"Shift+Alt+A: Alt wins", SDLK_a, KMOD_LSHIFT | KMOD_LALT, ext(30)},
        {"right Ctrl+Right", SDLK_RIGHT, KMOD_RCTRL, ext(116)},
        {"right Shift+F1", SDLK_F1, KMOD_RSHIFT, ext(84)},
        {"right Alt+F4 is Alt+F4", SDLK_F4, KMOD_RALT, ext(107)},
        {"right Alt+Del is Alt+Del", SDLK_DELETE, KMOD_RALT, ext(163)},
        {"AltGr+Q types its character", SDLK_q, KMOD_RALT, text()},
        {"AltGr+2 types its character", SDLK_2, KMOD_RALT, text()},
        {"AltGr as Ctrl+right Alt types its character", SDLK_e, KMOD_LCTRL | KMOD_RALT, text()},
        {"left Alt with right Alt is Alt", SDLK_x, KMOD_LALT | KMOD_RALT, ext(45)},
        {"right Ctrl+Pause is Ctrl-Break", SDLK_PAUSE, KMOD_RCTRL, brk()},
        {"a key the PC lacks types its text", SDLK_F13, KMOD_NONE, text()},
        {"Ctrl with a key the PC lacks gives nothing", 0xE9 /* é */, KMOD_LCTRL, none()},
        {"Alt with a key the PC lacks gives nothing", 0xE9, KMOD_LALT, none()},
        {"the modifier key itself gives nothing", SDLK_LALT, KMOD_LALT, none()},
    };
    for (const Case& c : cases) {
        const PcKey got = pcKeyFor(c.key, c.modifiers);
        // The braces build a key from the expected kind and code, so here too the two descriptions
        // are compared.
        EXPECT_EQ(describe(got), describe({c.want.kind, c.want.code})) << c.name;
    }
}

}  // namespace
}  // namespace vren::sdl
