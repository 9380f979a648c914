// Turns the window's key presses and text input into the keys readKey()
// hands out, in the order they were typed. A key press that gives a key of
// its own (F1, Alt+A, Ctrl+C) swallows the text input SDL sends right after
// it, so the key does not also arrive as a character. Ctrl+V asks the window
// for the clipboard: its text comes back through pushPaste() as a paste key.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keys/key_queue.h"

namespace vren::sdl {

class KeyTranslator {
public:
    // What the window does with a key press besides queueing its key.
    enum class Action { none, toggleFullScreen, ctrlBreak, paste };

    Action keyDown(SDL_Keycode key, std::uint16_t modifiers);
    void text(std::string_view utf8);
    // The window lost the keyboard: text that belonged to a press before
    // it is no longer expected.
    void focusLost() { swallowText_ = false; }

    // A key that comes from the window rather than the keyboard.
    void push(std::string key) { keys_.push(std::move(key)); }
    // The clipboard's text (UTF-8), as a paste key in the order of the keys.
    void pushPaste(std::string_view utf8) { keys_.pushPaste(pastedFromUtf8(utf8)); }

    bool hasKey() const { return !keys_.empty(); }
    // The oldest waiting key; "" when none waits.
    std::string takeKey() { return keys_.take(); }
    // The text of the paste key takeKey() gave last, once.
    PastedText takePaste() { return keys_.takePaste(); }

private:
    KeyQueue keys_;
    bool swallowText_ = false;
};

}  // namespace vren::sdl
