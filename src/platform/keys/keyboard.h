// The polled keyboard. readKey() returns "" when no key is waiting, one byte
// for an ordinary key (Enter 13, Backspace 8, Escape 27, Tab 9), or NUL
// followed by the PC scan code for an extended key.
//
// A paste (a terminal's bracketed paste, the window's Ctrl+V, a key script's
// {PASTE}) arrives in the same order as the keys around it: readKey() returns
// the paste key, an extended key with a scan code no PC key has, and
// takePaste() then hands over its text. A loop that knows nothing of pastes
// sees one extended key it ignores.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/keys/pasted_text.h"

namespace vren {

class Keyboard {
public:
    virtual ~Keyboard() = default;
    virtual std::string readKey() = 0;
    // What closing the window does from now on: it types `key` (once), or,
    // when `key` is empty, ends the run as Ctrl-Break does. Keyboards
    // without a window have nothing to close.
    virtual void setCloseKey(std::string key) { static_cast<void>(key); }
    // The text of the paste key readKey() returned last; empty after the
    // first call, and for a paste key that came with no text.
    virtual PastedText takePaste() { return {}; }
};

// The scan code of the paste key.
constexpr int kPasteScanCode = 255;

// A keyboard that never has a key: for a run with no key source at all.
class NoKeys final : public Keyboard {
public:
    std::string readKey() override { return {}; }
};

// Drops every key that is waiting.
inline void emptyKeyboard(Keyboard& keyboard) {
    while (!keyboard.readKey().empty()) {
    }
}

// The one loop in which the program waits for the player: it polls the
// keyboard and hands each key to `take` until `take` returns a result, which
// the loop returns. The questions, the warning, the lists, the line editor
// and the failure's key wait all run in it.
template <typename Take>
auto runKeyLoop(Keyboard& keyboard, Take take) -> typename std::invoke_result_t<Take, const std::string&>::value_type {
    for (;;) {
        const std::string key = keyboard.readKey();
        if (key.empty()) continue;
        if (auto result = take(key)) return std::move(*result);
    }
}

// The next key.
inline std::string waitForKey(Keyboard& keyboard) {
    return runKeyLoop(keyboard, [](const std::string& key) { return std::optional<std::string>(key); });
}

inline std::string extendedKey(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

inline std::string pasteKey() { return extendedKey(kPasteScanCode); }

}  // namespace vren
