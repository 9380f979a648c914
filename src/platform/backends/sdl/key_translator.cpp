/*
 * Sorts each key press into a window action, a queued key or text still to come, with one flag
 * carrying that choice from keyDown() to the next text().
 */
#include "platform/backends/sdl/key_translator.h"

#include "platform/backends/sdl/pc_key_table.h"
#include "platform/backends/sdl/text_keys.h"

namespace vren::sdl {

KeyTranslator::Action KeyTranslator::keyDown(SDL_Keycode key, std::uint16_t modifiers) {
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    // Tested before the table lookup, which would otherwise queue a key for Alt+Enter.
    if (enter && (modifiers & KMOD_ALT)) {
        swallowText_ = true;
        return Action::toggleFullScreen;
    }
    const bool ctrlOnly = (modifiers & KMOD_CTRL) && !(modifiers & (KMOD_ALT | KMOD_SHIFT));
    if (key == SDLK_v && ctrlOnly) {
        swallowText_ = true;
        return Action::paste;
    }
    PcKey pc = pcKeyFor(key, modifiers);
    // Set afresh by each press that gets here: F1 sets it and may bring no text, then a plain "a"
    // clears it, so the letter is not lost.
    swallowText_ = pc.kind != PcKey::Kind::text;
    if (pc.kind == PcKey::Kind::key) keys_.push(std::move(pc.code));
    return pc.kind == PcKey::Kind::ctrlBreak ? Action::ctrlBreak : Action::none;
}

void KeyTranslator::text(std::string_view utf8) {
    if (swallowText_) {
        swallowText_ = false;
        return;
    }
    for (std::string& key : pcKeysOfText(utf8)) keys_.push(std::move(key));
}

}  // namespace vren::sdl
