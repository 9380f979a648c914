#include "platform/backends/sdl/pc_key_table.h"

#include <array>

#include "platform/keys/keyboard.h"
#include "platform/keys/pc_keys.h"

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

// A key the PC knows by name (a function key, a cursor key, Enter...).
constexpr Cell fromPc(pc::Code code) {
    switch (code.kind) {
    case pc::Code::Kind::character: return C(code.value);
    case pc::Code::Kind::scan: return X(code.value);
    case pc::Code::Kind::none: break;
    }
    return N;
}
constexpr Row named(SDL_Keycode key, const std::array<pc::Code, 4>& codes) {
    return {key, kControl, {fromPc(codes[0]), fromPc(codes[1]), fromPc(codes[2]), fromPc(codes[3])}};
}
constexpr Row named(SDL_Keycode key, std::string_view name) { return named(key, pc::codesOf(name)); }

// A key of the main block: its text, Ctrl with it (a control character
// where the PC has one), and Alt with it (the scan code of the key).
constexpr Row typing(SDL_Keycode key, char pcKey) {
    const auto altCode = pc::altScanCode(pcKey);
    return {key, kCharacter, {T, T, fromPc(pc::ctrlCode(pcKey)), altCode ? X(*altCode) : N}};
}

// The keypad's operator keys, which type their character and give codes of
// their own with Ctrl and Alt.
constexpr Row keypad(SDL_Keycode key, const std::array<pc::Code, 4>& codes) {
    Row row = named(key, codes);
    row.typesCharacter = kCharacter, row.cells[plain] = T, row.cells[shift] = T;
    return row;
}

// The PC keyboard: the BIOS key codes of every key and modifier state the
// PC gives a code for. Alt with a letter, digit or punctuation key is the
// scan code of that key; Ctrl with a letter is its control character.
constexpr Row kRows[] = {
    typing(SDLK_a, 'A'), typing(SDLK_b, 'B'), typing(SDLK_c, 'C'), typing(SDLK_d, 'D'), typing(SDLK_e, 'E'),
    typing(SDLK_f, 'F'), typing(SDLK_g, 'G'), typing(SDLK_h, 'H'), typing(SDLK_i, 'I'), typing(SDLK_j, 'J'),
    typing(SDLK_k, 'K'), typing(SDLK_l, 'L'), typing(SDLK_m, 'M'), typing(SDLK_n, 'N'), typing(SDLK_o, 'O'),
    typing(SDLK_p, 'P'), typing(SDLK_q, 'Q'), typing(SDLK_r, 'R'), typing(SDLK_s, 'S'), typing(SDLK_t, 'T'),
    typing(SDLK_u, 'U'), typing(SDLK_v, 'V'), typing(SDLK_w, 'W'), typing(SDLK_x, 'X'), typing(SDLK_y, 'Y'),
    typing(SDLK_z, 'Z'),
    typing(SDLK_1, '1'), typing(SDLK_2, '2'), typing(SDLK_3, '3'), typing(SDLK_4, '4'),
    typing(SDLK_5, '5'), typing(SDLK_6, '6'), typing(SDLK_7, '7'), typing(SDLK_8, '8'),
    typing(SDLK_9, '9'), typing(SDLK_0, '0'), typing(SDLK_MINUS, '-'), typing(SDLK_EQUALS, '='),
    typing(SDLK_LEFTBRACKET, '['), typing(SDLK_RIGHTBRACKET, ']'), typing(SDLK_SEMICOLON, ';'),
    typing(SDLK_QUOTE, '\''), typing(SDLK_BACKQUOTE, '`'), typing(SDLK_BACKSLASH, '\\'),
    typing(SDLK_COMMA, ','), typing(SDLK_PERIOD, '.'), typing(SDLK_SLASH, '/'),
    {SDLK_SPACE, kCharacter, {T, T, C(32), C(32)}},
    keypad(SDLK_KP_DIVIDE, pc::KeypadCodes::slash), keypad(SDLK_KP_MULTIPLY, pc::KeypadCodes::star),
    keypad(SDLK_KP_MINUS, pc::KeypadCodes::minus), keypad(SDLK_KP_PLUS, pc::KeypadCodes::plus),
    keypad(SDLK_KP_5, pc::KeypadCodes::five),

    named(SDLK_ESCAPE, "ESC"), named(SDLK_BACKSPACE, "BS"), named(SDLK_TAB, "TAB"), named(SDLK_RETURN, "ENTER"),
    named(SDLK_KP_ENTER, pc::KeypadCodes::enter),
    named(SDLK_F1, "F1"), named(SDLK_F2, "F2"), named(SDLK_F3, "F3"), named(SDLK_F4, "F4"),
    named(SDLK_F5, "F5"), named(SDLK_F6, "F6"), named(SDLK_F7, "F7"), named(SDLK_F8, "F8"),
    named(SDLK_F9, "F9"), named(SDLK_F10, "F10"), named(SDLK_F11, "F11"), named(SDLK_F12, "F12"),
    named(SDLK_HOME, "HOME"), named(SDLK_UP, "UP"), named(SDLK_PAGEUP, "PGUP"), named(SDLK_LEFT, "LEFT"),
    named(SDLK_RIGHT, "RIGHT"), named(SDLK_END, "END"), named(SDLK_DOWN, "DOWN"), named(SDLK_PAGEDOWN, "PGDN"),
    named(SDLK_INSERT, "INS"), named(SDLK_DELETE, "DEL"),
    {SDLK_PAUSE, kControl, {N, N, B, N}},
    {SDLK_SCROLLLOCK, kControl, {N, N, B, N}},
    {SDLK_PRINTSCREEN, kControl, {N, N, fromPc(pc::kCtrlPrintScreen), N}},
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
