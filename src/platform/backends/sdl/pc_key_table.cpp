#include "platform/backends/sdl/pc_key_table.h"

#include <array>

#include "platform/keyboard.h"

namespace vren::sdl {
namespace {

// One cell of the table: what a key gives in one modifier state.
struct Cell {
    PcKey::Kind kind;
    std::uint8_t value;  // the scan code of an extended key, or the character
    bool extended;
};

constexpr Cell T{PcKey::Kind::text, 0, false};
constexpr Cell N{PcKey::Kind::nothing, 0, false};
constexpr Cell B{PcKey::Kind::ctrlBreak, 0, false};
constexpr Cell X(int scanCode) { return {PcKey::Kind::key, static_cast<std::uint8_t>(scanCode), true}; }
constexpr Cell C(int character) { return {PcKey::Kind::key, static_cast<std::uint8_t>(character), false}; }

enum Column { plain, shift, ctrl, alt };

struct Row {
    SDL_Keycode key;
    bool typesCharacter;
    std::array<Cell, 4> cells;  // plain, Shift, Ctrl, Alt
};

constexpr bool kCharacter = true;
constexpr bool kControl = false;

// The PC keyboard: the BIOS key codes of every key and modifier state the
// PC gives a code for. Alt with a letter, digit or punctuation key is the
// scan code of that key; Ctrl with a letter is its control character.
constexpr Row kRows[] = {
    {SDLK_a, kCharacter, {T, T, C(1), X(30)}},     {SDLK_b, kCharacter, {T, T, C(2), X(48)}},
    {SDLK_c, kCharacter, {T, T, C(3), X(46)}},     {SDLK_d, kCharacter, {T, T, C(4), X(32)}},
    {SDLK_e, kCharacter, {T, T, C(5), X(18)}},     {SDLK_f, kCharacter, {T, T, C(6), X(33)}},
    {SDLK_g, kCharacter, {T, T, C(7), X(34)}},     {SDLK_h, kCharacter, {T, T, C(8), X(35)}},
    {SDLK_i, kCharacter, {T, T, C(9), X(23)}},     {SDLK_j, kCharacter, {T, T, C(10), X(36)}},
    {SDLK_k, kCharacter, {T, T, C(11), X(37)}},    {SDLK_l, kCharacter, {T, T, C(12), X(38)}},
    {SDLK_m, kCharacter, {T, T, C(13), X(50)}},    {SDLK_n, kCharacter, {T, T, C(14), X(49)}},
    {SDLK_o, kCharacter, {T, T, C(15), X(24)}},    {SDLK_p, kCharacter, {T, T, C(16), X(25)}},
    {SDLK_q, kCharacter, {T, T, C(17), X(16)}},    {SDLK_r, kCharacter, {T, T, C(18), X(19)}},
    {SDLK_s, kCharacter, {T, T, C(19), X(31)}},    {SDLK_t, kCharacter, {T, T, C(20), X(20)}},
    {SDLK_u, kCharacter, {T, T, C(21), X(22)}},    {SDLK_v, kCharacter, {T, T, C(22), X(47)}},
    {SDLK_w, kCharacter, {T, T, C(23), X(17)}},    {SDLK_x, kCharacter, {T, T, C(24), X(45)}},
    {SDLK_y, kCharacter, {T, T, C(25), X(21)}},    {SDLK_z, kCharacter, {T, T, C(26), X(44)}},
    {SDLK_1, kCharacter, {T, T, N, X(120)}},       {SDLK_2, kCharacter, {T, T, X(3), X(121)}},
    {SDLK_3, kCharacter, {T, T, N, X(122)}},       {SDLK_4, kCharacter, {T, T, N, X(123)}},
    {SDLK_5, kCharacter, {T, T, N, X(124)}},       {SDLK_6, kCharacter, {T, T, C(30), X(125)}},
    {SDLK_7, kCharacter, {T, T, N, X(126)}},       {SDLK_8, kCharacter, {T, T, N, X(127)}},
    {SDLK_9, kCharacter, {T, T, N, X(128)}},       {SDLK_0, kCharacter, {T, T, N, X(129)}},
    {SDLK_MINUS, kCharacter, {T, T, C(31), X(130)}}, {SDLK_EQUALS, kCharacter, {T, T, N, X(131)}},
    {SDLK_LEFTBRACKET, kCharacter, {T, T, C(27), X(26)}}, {SDLK_RIGHTBRACKET, kCharacter, {T, T, C(29), X(27)}},
    {SDLK_SEMICOLON, kCharacter, {T, T, N, X(39)}}, {SDLK_QUOTE, kCharacter, {T, T, N, X(40)}},
    {SDLK_BACKQUOTE, kCharacter, {T, T, N, X(41)}}, {SDLK_BACKSLASH, kCharacter, {T, T, C(28), X(43)}},
    {SDLK_COMMA, kCharacter, {T, T, N, X(51)}},    {SDLK_PERIOD, kCharacter, {T, T, N, X(52)}},
    {SDLK_SLASH, kCharacter, {T, T, N, X(53)}},    {SDLK_SPACE, kCharacter, {T, T, C(32), C(32)}},
    {SDLK_KP_DIVIDE, kCharacter, {T, T, X(149), X(164)}}, {SDLK_KP_MULTIPLY, kCharacter, {T, T, X(150), X(55)}},
    {SDLK_KP_MINUS, kCharacter, {T, T, X(142), X(74)}}, {SDLK_KP_PLUS, kCharacter, {T, T, X(144), X(78)}},
    {SDLK_KP_5, kCharacter, {T, T, X(143), N}},

    {SDLK_ESCAPE, kControl, {C(27), C(27), C(27), X(1)}},
    {SDLK_BACKSPACE, kControl, {C(8), C(8), C(127), X(14)}},
    {SDLK_TAB, kControl, {C(9), X(15), X(148), X(165)}},
    {SDLK_RETURN, kControl, {C(13), C(13), C(10), X(28)}},
    {SDLK_KP_ENTER, kControl, {C(13), C(13), C(10), X(166)}},
    {SDLK_F1, kControl, {X(59), X(84), X(94), X(104)}},   {SDLK_F2, kControl, {X(60), X(85), X(95), X(105)}},
    {SDLK_F3, kControl, {X(61), X(86), X(96), X(106)}},   {SDLK_F4, kControl, {X(62), X(87), X(97), X(107)}},
    {SDLK_F5, kControl, {X(63), X(88), X(98), X(108)}},   {SDLK_F6, kControl, {X(64), X(89), X(99), X(109)}},
    {SDLK_F7, kControl, {X(65), X(90), X(100), X(110)}},  {SDLK_F8, kControl, {X(66), X(91), X(101), X(111)}},
    {SDLK_F9, kControl, {X(67), X(92), X(102), X(112)}},  {SDLK_F10, kControl, {X(68), X(93), X(103), X(113)}},
    {SDLK_F11, kControl, {X(133), X(135), X(137), X(139)}}, {SDLK_F12, kControl, {X(134), X(136), X(138), X(140)}},
    {SDLK_HOME, kControl, {X(71), X(71), X(119), X(151)}},  {SDLK_UP, kControl, {X(72), X(72), X(141), X(152)}},
    {SDLK_PAGEUP, kControl, {X(73), X(73), X(132), X(153)}}, {SDLK_LEFT, kControl, {X(75), X(75), X(115), X(155)}},
    {SDLK_RIGHT, kControl, {X(77), X(77), X(116), X(157)}}, {SDLK_END, kControl, {X(79), X(79), X(117), X(159)}},
    {SDLK_DOWN, kControl, {X(80), X(80), X(145), X(160)}},  {SDLK_PAGEDOWN, kControl, {X(81), X(81), X(118), X(161)}},
    {SDLK_INSERT, kControl, {X(82), X(82), X(146), X(162)}}, {SDLK_DELETE, kControl, {X(83), X(83), X(147), X(163)}},
    {SDLK_PAUSE, kControl, {N, N, B, N}},
    {SDLK_SCROLLLOCK, kControl, {N, N, B, N}},
    {SDLK_PRINTSCREEN, kControl, {N, N, X(114), N}},
};

// A key the PC does not know types its text alone.
constexpr Row kOtherKey{SDLK_UNKNOWN, kCharacter, {T, T, N, N}};

constexpr std::pair<SDL_Keycode, SDL_Keycode> kKeypadCursorKeys[] = {
    {SDLK_KP_7, SDLK_HOME}, {SDLK_KP_8, SDLK_UP},       {SDLK_KP_9, SDLK_PAGEUP},   {SDLK_KP_4, SDLK_LEFT},
    {SDLK_KP_6, SDLK_RIGHT}, {SDLK_KP_1, SDLK_END},     {SDLK_KP_2, SDLK_DOWN},     {SDLK_KP_3, SDLK_PAGEDOWN},
    {SDLK_KP_0, SDLK_INSERT}, {SDLK_KP_PERIOD, SDLK_DELETE},
};

// The keypad's digit keys move the cursor with Ctrl, and otherwise when Num
// Lock and Shift are both off or both on. Alt with them is the PC's entry of
// a character by its number, which is not offered.
SDL_Keycode keypadAsCursorKey(SDL_Keycode key, std::uint16_t modifiers) {
    const bool numLock = (modifiers & KMOD_NUM) != 0, shifted = (modifiers & KMOD_SHIFT) != 0;
    if (modifiers & KMOD_ALT) return key;
    if (numLock != shifted && !(modifiers & KMOD_CTRL)) return key;
    for (const auto& [keypad, cursor] : kKeypadCursorKeys) {
        if (keypad == key) return cursor;
    }
    return key;
}

const Row& rowOf(SDL_Keycode key) {
    for (const Row& row : kRows) {
        if (row.key == key) return row;
    }
    return kOtherKey;
}

Column columnFor(std::uint16_t modifiers) {
    if (modifiers & KMOD_ALT) return alt;
    if (modifiers & KMOD_CTRL) return ctrl;
    if (modifiers & KMOD_SHIFT) return shift;
    return plain;
}

}  // namespace

PcKey pcKeyFor(SDL_Keycode key, std::uint16_t modifiers) {
    const Row& row = rowOf(keypadAsCursorKey(key, modifiers));
    const bool altGr = (modifiers & KMOD_RALT) && !(modifiers & KMOD_LALT);
    if (row.typesCharacter && altGr) return {PcKey::Kind::text, {}};
    const Cell cell = row.cells[columnFor(modifiers)];
    if (cell.kind != PcKey::Kind::key) return {cell.kind, {}};
    return {cell.kind, cell.extended ? extendedKey(cell.value) : std::string(1, static_cast<char>(cell.value))};
}

}  // namespace vren::sdl
