// Key presses named by the PC's own scan codes (set 1), as Windows reports
// them to a window (WM_KEYDOWN's lParam) and to a console program
// (ReadConsoleInputW): the scan code, the extended bit that marks the grey
// keys and the keypad's Enter and slash, and the modifiers held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vren::pc {

struct Press {
    enum class Kind : std::uint8_t {
        text,       // no key from the press: the character it types is the key
        nothing,    // the PC has no key for it: the press and its character are dropped
        key,        // `code` is the key string for readKey()
        ctrlBreak,  // Ctrl-Break
    };
    Kind kind = Kind::nothing;
    std::string code;
};

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool leftAlt = false;
    bool rightAlt = false;  // AltGr on many layouts
    bool numLock = false;
};

// What the press of the key with `scanCode` gives. Alt wins over Ctrl, Ctrl
// over Shift, as on the PC. Right Alt alone with a key that types a
// character is AltGr: the layout's character. With Num Lock off (or Shift
// with it on) the keypad's digit keys are the cursor keys.
Press pressOf(int scanCode, bool extended, const Modifiers& modifiers);

// Typed characters as Windows hands them over (UTF-16, some in two halves)
// into the keys of the PC characters they map to; characters the PC cannot
// show and control codes give none.
class Utf16Keys {
public:
    std::optional<std::string> take(char16_t unit);

private:
    char16_t highHalf_ = 0;
};

}  // namespace vren::pc
