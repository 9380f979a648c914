#include "platform/keys/scan_keys.h"

#include <array>
#include <optional>

#include "platform/keys/cp437.h"
#include "platform/keys/pc_keys.h"

namespace vren::pc {
namespace {

using Kind = Press::Kind;

// What a key gives in one modifier state: its character, a code, or nothing.
struct Cell {
    Kind kind = Kind::nothing;
    Code code = {};
};

constexpr Cell kText{Kind::text, {}};
constexpr Cell kNothing{};
constexpr Cell kBreak{Kind::ctrlBreak, {}};

constexpr Cell cellOf(Code code) { return code.kind == Code::Kind::none ? kNothing : Cell{Kind::key, code}; }

struct Row {
    bool typesCharacter = false;
    std::array<Cell, 4> cells;  // plain, Shift, Ctrl, Alt
};

Row named(const std::array<Code, 4>& codes) {
    return {false, {cellOf(codes[plain]), cellOf(codes[shift]), cellOf(codes[ctrl]), cellOf(codes[alt])}};
}
Row named(std::string_view name) { return named(codesOf(name)); }

// The keypad's operator keys type their character and give codes of their
// own with Ctrl and Alt.
Row keypad(const std::array<Code, 4>& codes) {
    Row row = named(codes);
    row.typesCharacter = true;
    row.cells[plain] = row.cells[shift] = kText;
    return row;
}

// A key of the main block: its character, the control character where the
// PC has one, and with Alt the key's scan code.
Row typing(char key) {
    const auto altCode = altScanCode(key);
    return {true, {kText, kText, cellOf(ctrlCode(key)), altCode ? cellOf(scan(*altCode)) : kNothing}};
}

// A key the PC does not know (or a character with no key) types its text alone.
const Row kOtherKey{true, {kText, kText, kNothing, kNothing}};
const Row kModifierKey{false, {kNothing, kNothing, kNothing, kNothing}};

constexpr int kFirstMainKey = 2;
constexpr int kSpace = 57;
constexpr int kScrollLock = 70;  // Ctrl with it, or with Pause, is Ctrl-Break (extended 70)
constexpr int kFirstKeypadKey = 71;
constexpr int kLastKeypadKey = 83;

// The grey cursor keys, and with Num Lock off the keypad digit keys, by
// scan code from 71.
constexpr std::string_view kCursorKeys[] = {"HOME", "UP",   "PGUP", "",    "LEFT", "",   "RIGHT",
                                            "",     "END", "DOWN", "PGDN", "INS", "DEL"};

std::optional<Row> functionKey(int scanCode) {
    if (scanCode >= 59 && scanCode <= 68) {
        static constexpr std::string_view kNames[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
        return named(kNames[scanCode - 59]);
    }
    if (scanCode == 87) return named("F11");
    if (scanCode == 88) return named("F12");
    return std::nullopt;
}

bool isModifierKey(int scanCode) {
    return scanCode == 29 || scanCode == 42 || scanCode == 54 || scanCode == 56 || scanCode == 58 || scanCode == 69;
}

// The keypad's digit keys move the cursor with Ctrl, and otherwise when Num
// Lock and Shift are both off or both on. Alt with them is the PC's entry of
// a character by its number, which is not offered.
Row keypadKey(int scanCode, const Modifiers& m) {
    if (scanCode == 74) return keypad(KeypadCodes::minus);
    if (scanCode == 78) return keypad(KeypadCodes::plus);
    if (scanCode == 76) return keypad(KeypadCodes::five);
    if (m.leftAlt || m.rightAlt) return kModifierKey;
    if (m.numLock != m.shift && !m.ctrl) return kOtherKey;
    return named(kCursorKeys[scanCode - kFirstKeypadKey]);
}

Row extendedRow(int scanCode) {
    if (scanCode == 28) return named(KeypadCodes::enter);
    if (scanCode == 53) return keypad(KeypadCodes::slash);
    if (scanCode == 55) return {false, {kNothing, kNothing, cellOf(kCtrlPrintScreen), kNothing}};
    if (scanCode == kScrollLock) return {false, {kNothing, kNothing, kBreak, kNothing}};
    if (scanCode >= kFirstKeypadKey && scanCode <= kLastKeypadKey && !kCursorKeys[scanCode - kFirstKeypadKey].empty()) {
        return named(kCursorKeys[scanCode - kFirstKeypadKey]);
    }
    return kModifierKey;  // right Ctrl and Alt, the Windows keys, the menu key
}

Row rowOf(int scanCode, bool extended, const Modifiers& m) {
    if (extended) return extendedRow(scanCode);
    if (const auto function = functionKey(scanCode)) return *function;
    switch (scanCode) {
    case 1: return named("ESC");
    case 14: return named("BS");
    case 15: return named("TAB");
    case 28: return named("ENTER");
    case 55: return keypad(KeypadCodes::star);
    case kSpace: return {true, {kText, kText, cellOf(character(32)), cellOf(character(32))}};
    case kScrollLock: return {false, {kNothing, kNothing, kBreak, kNothing}};
    default: break;
    }
    if (scanCode >= kFirstKeypadKey && scanCode <= kLastKeypadKey) return keypadKey(scanCode, m);
    if (isModifierKey(scanCode)) return kModifierKey;
    const int mainAt = scanCode - kFirstMainKey;
    if (mainAt >= 0 && static_cast<std::size_t>(mainAt) < kMainKeys.size() && kMainKeys[mainAt] != '\1') {
        return typing(kMainKeys[mainAt]);
    }
    return kOtherKey;
}

Modifier columnFor(const Modifiers& m) {
    if (m.leftAlt || m.rightAlt) return alt;
    if (m.ctrl) return ctrl;
    return m.shift ? shift : plain;
}

}  // namespace

Press pressOf(int scanCode, bool extended, const Modifiers& modifiers) {
    const Row row = rowOf(scanCode, extended, modifiers);
    if (row.typesCharacter && modifiers.rightAlt && !modifiers.leftAlt) return {Kind::text, {}};
    const Cell cell = row.cells[columnFor(modifiers)];
    if (cell.kind != Kind::key) return {cell.kind, {}};
    return {Kind::key, keyString(cell.code).value_or(std::string())};
}

std::optional<std::string> Utf16Keys::take(char16_t unit) {
    char32_t point = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        highHalf_ = unit;
        return std::nullopt;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (highHalf_ == 0) return std::nullopt;
        point = 0x10000 + ((static_cast<char32_t>(highHalf_) - 0xD800) << 10) + (unit - 0xDC00);
    }
    highHalf_ = 0;
    const auto code = unicodeToCp437(point);
    if (!code || *code < 32) return std::nullopt;
    return std::string(1, static_cast<char>(*code));
}

}  // namespace vren::pc
