// The keys of a PC keyboard as SDL reports them: one table from SDL key codes
// to what readKey() returns for the key alone and with Shift, Ctrl or Alt.
// Keys that type characters leave those to SDL's text input; everything else
// (function keys, arrows, Enter, Ctrl and Alt combinations) comes from here.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string>

namespace vren::sdl {

struct PcKey {
    enum class Kind : std::uint8_t {
        text,       // no key from the key press: its text input types it
        nothing,    // the PC has no such key: the press and its text are dropped
        key,        // `code` is the key string for readKey()
        ctrlBreak,  // Ctrl-Break
    };
    Kind kind = Kind::nothing;
    std::string code;
};

// What a key press gives; `modifiers` are SDL's KMOD_ bits at the press.
// Alt wins over Ctrl, Ctrl over Shift, as on the PC. Right Alt counts as Alt
// only on keys that type no character, because on many layouts it is AltGr,
// which types characters. With Num Lock off the keypad's digit keys are the
// cursor keys.
PcKey pcKeyFor(SDL_Keycode key, std::uint16_t modifiers);

}  // namespace vren::sdl
