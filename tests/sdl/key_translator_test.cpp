// Key presses and text input, in the order the window receives them, as the
// keys readKey() hands out.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/backends/sdl/key_translator.h"
#include "platform/keys/keyboard.h"

namespace vren::sdl {
namespace {

// A key going down, with the modifiers held; a character it types comes separately, as a Text.
struct Press {
    SDL_Keycode key;
    std::uint16_t modifiers = KMOD_NONE;
};
struct Text {
    const char* utf8;
};
struct FocusLost {};
using Event = std::variant<Press, Text, FocusLost>;

// Keys and actions are collected apart, so a case can't tell which of the two came first.
struct Outcome {
    std::vector<std::string> keys;
    std::vector<KeyTranslator::Action> actions;
};

// Feeds one translator the whole sequence and empties its queue only at the end, so what an early
// event leaves behind can act on a later one. A paste asked for is only recorded: no pushPaste()
// follows, so it adds no key.
Outcome translate(const std::vector<Event>& events) {
    KeyTranslator translator;
    Outcome out;
    for (const Event& event : events) {
        if (const auto* press = std::get_if<Press>(&event)) {
            const auto action = translator.keyDown(press->key, press->modifiers);
            if (action != KeyTranslator::Action::none) out.actions.push_back(action);
        } else if (const auto* text = std::get_if<Text>(&event)) {
            translator.text(text->utf8);
        } else {
            translator.focusLost();
        }
    }
    while (translator.hasKey()) out.keys.push_back(translator.takeKey());
    return out;
}

// Braces make two bytes, a zero and the key's code. In parentheses the '\0' would be taken as a
// count of 0 and the string would be empty.
const std::string kF1{'\0', 59}, kAltA{'\0', 30}, kUp{'\0', 72};

TEST(KeyTranslator, KeysComeOutOnceAndInTypingOrder) {
    using Action = KeyTranslator::Action;
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<std::string> keys;
        std::vector<Action> actions;
    };
    // Letters are queued by their text, keys such as Enter and F1 by the press. A swallowing press
    // takes one text at most: Alt+A, "a", "b" gives the Alt+A key, drops the "a" and keeps the
    // "b". Right Alt leaves Q's text alone, since AltGr types characters, yet still counts as Alt
    // for Enter. The UTF-8 bytes C3 A9 become the single byte 0x82.
    const Case cases[] = {
        {"a letter arrives by its text only", {Press{SDLK_a}, Text{"a"}}, {"a"}, {}},
        {"shifted letter", {Press{SDLK_a, KMOD_LSHIFT}, Text{"A"}}, {"A"}, {}},
        {"Alt+A swallows the text X11 sends with it", {Press{SDLK_a, KMOD_LALT}, Text{"a"}}, {kAltA}, {}},
        {"Ctrl+1 gives nothing, not a 1", {Press{SDLK_1, KMOD_LCTRL}, Text{"1"}}, {}, {}},
        {"AltGr+Q keeps its @", {Press{SDLK_q, KMOD_RALT}, Text{"@"}}, {"@"}, {}},
        {"F1 then a letter", {Press{SDLK_F1}, Press{SDLK_x}, Text{"x"}}, {kF1, "x"}, {}},
        {"text with no press before it (input method)", {Text{"\xC3\xA9"}}, {"\x82"}, {}},
        {"a text after a swallowed one is kept", {Press{SDLK_a, KMOD_LALT}, Text{"a"}, Text{"b"}}, {kAltA, "b"}, {}},
        {"Enter, Backspace, Escape, Tab", {Press{SDLK_RETURN}, Press{SDLK_BACKSPACE}, Press{SDLK_ESCAPE}, Press{SDLK_TAB}},
         {"\r", "\b", "\x1B", "\t"}, {}},
        {"type-ahead is kept whole", {Press{SDLK_h}, Text{"h"}, Press{SDLK_i}, Text{"i"}, Press{SDLK_UP}, Press{SDLK_RETURN}},
         {"h", "i", kUp, "\r"}, {}},
        {"Alt+Enter toggles full screen and types nothing", {Press{SDLK_RETURN, KMOD_LALT}}, {}, {Action::toggleFullScreen}},
        {"Alt+keypad Enter toggles too", {Press{SDLK_KP_ENTER, KMOD_RALT}}, {}, {Action::toggleFullScreen}},
        {"Ctrl+Pause is Ctrl-Break", {Press{SDLK_PAUSE, KMOD_LCTRL}}, {}, {Action::ctrlBreak}},
        {"Ctrl+Scroll Lock is Ctrl-Break", {Press{SDLK_SCROLLLOCK, KMOD_RCTRL}}, {}, {Action::ctrlBreak}},
        {"Pause alone is nothing", {Press{SDLK_PAUSE}}, {}, {}},
        {"after focus loss no text is swallowed", {Press{SDLK_a, KMOD_LALT}, FocusLost{}, Text{"z"}}, {kAltA, "z"}, {}},
        {"Ctrl+V asks for the clipboard and types nothing", {Press{SDLK_v, KMOD_LCTRL}, Text{"v"}}, {},
         {Action::paste}},
        {"Ctrl+Shift+V and Ctrl+Alt+V are no paste", {Press{SDLK_v, KMOD_LCTRL | KMOD_LSHIFT}, Press{SDLK_v, KMOD_LCTRL | KMOD_LALT}},
         {std::string(1, '\x16'), std::string{'\0', 47}}, {}},
    };
    for (const Case& c : cases) {
        const Outcome got = translate(c.events);
        EXPECT_EQ(got.keys, c.keys) << c.name;
        EXPECT_EQ(got.actions, c.actions) << c.name;
    }
}

TEST(KeyTranslator, APasteKeepsItsPlaceAmongTheKeysAndHandsOverItsText) {
    KeyTranslator translator;
    translator.keyDown(SDLK_a, KMOD_NONE);
    translator.text("a");
    // Puts only a marker key in the queue, between a and b; the text waits for takePaste().
    translator.pushPaste("caf\xC3\xA9 \xE2\x80\x94 ok");
    translator.keyDown(SDLK_b, KMOD_NONE);
    translator.text("b");
    EXPECT_EQ(translator.takeKey(), "a");
    EXPECT_EQ(translator.takePaste(), PastedText{}) << "no paste key handed out yet";
    EXPECT_EQ(translator.takeKey(), pasteKey());
    EXPECT_EQ(translator.takeKey(), "b");
    // The text is still there after the b was read, and is given once. The accented letter goes
    // from two bytes to 0x82, the long dash from three to a plain hyphen.
    EXPECT_EQ(translator.takePaste(), (PastedText{"caf\x82 - ok", 0}));
    EXPECT_EQ(translator.takePaste(), PastedText{});
}

}  // namespace
}  // namespace vren::sdl
