// Key presses by PC scan code, as Windows' window and console report them.
#include <gtest/gtest.h>

#include "platform/keys/keyboard.h"
#include "platform/keys/scan_keys.h"

namespace vren::pc {
namespace {

constexpr Modifiers kPlain{};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrl{.ctrl = true};
// This is the left Alt only. The right one is a separate field, because together with Ctrl it can
// choose a character of the layout.
constexpr Modifiers kAlt{.leftAlt = true};
constexpr Modifiers kAltGr{.ctrl = true, .rightAlt = true};  // Windows reports AltGr with Ctrl
// Num Lock is a state that stays on, not a held key, and it changes only some keys: keypad 7
// becomes a digit, while the grey Home stays Home.
constexpr Modifiers kNumLock{.numLock = true};

struct Case {
    const char* what;
    int scanCode;
    // Tells apart two keys that share a scan code: 71 is keypad 7 without it and the grey Home
    // with it, and 28 is Enter or the keypad's Enter.
    bool extended;
    Modifiers modifiers;
    Press::Kind kind;
    // Left empty for kinds other than key, so those rows also check that the press carries no
    // code.
    std::string code = {};
};

TEST(ScanKeys, EachPressGivesThePcKey) {
    using Kind = Press::Kind;
    // A modifier can move a key to another code. Shift takes F2 from 60 to 85, Alt takes F7 from
    // 65 to 110, and Alt takes the top row up by 118, so 2 becomes 120 and 13 becomes 131. Letters
    // keep their scan code under Alt, as A stays 30, while Ctrl turns them into control
    // characters. With AltGr, Q gives text although Ctrl is set too, but a grey key gives its Alt
    // code.
    const Case cases[] = {
        {"F1", 59, false, kPlain, Kind::key, extendedKey(59)},
        {"Shift+F2", 60, false, kShift, Kind::key, extendedKey(85)},
        {"Alt+F7", 65, false, kAlt, Kind::key, extendedKey(110)},
        {"F11", 87, false, kPlain, Kind::key, extendedKey(133)},
        {"Ctrl+F12", 88, false, kCtrl, Kind::key, extendedKey(138)},
        {"grey Home", 71, true, kPlain, Kind::key, extendedKey(71)},
        {"grey Up", 72, true, kPlain, Kind::key, extendedKey(72)},
        {"grey PgUp", 73, true, kPlain, Kind::key, extendedKey(73)},
        {"grey Left", 75, true, kPlain, Kind::key, extendedKey(75)},
        {"grey Right", 77, true, kPlain, Kind::key, extendedKey(77)},
        {"grey End", 79, true, kPlain, Kind::key, extendedKey(79)},
        {"grey Down", 80, true, kPlain, Kind::key, extendedKey(80)},
        {"grey PgDn", 81, true, kPlain, Kind::key, extendedKey(81)},
        {"grey Insert", 82, true, kPlain, Kind::key, extendedKey(82)},
        {"grey Delete", 83, true, kPlain, Kind::key, extendedKey(83)},
        {"Ctrl+grey Left", 75, true, kCtrl, Kind::key, extendedKey(115)},
        {"grey Home even with Num Lock", 71, true, kNumLock, Kind::key, extendedKey(71)},
        {"keypad 7, Num Lock off: Home", 71, false, kPlain, Kind::key, extendedKey(71)},
        {"keypad 7, Num Lock on: its digit", 71, false, kNumLock, Kind::text},
        {"keypad 7, Num Lock and Shift: Home", 71, false, {.shift = true, .numLock = true}, Kind::key,
         extendedKey(71)},
        {"Alt+keypad digit: not offered", 71, false, kAlt, Kind::nothing},
        {"keypad minus types", 74, false, kPlain, Kind::text},
        {"Alt+keypad minus", 74, false, kAlt, Kind::key, extendedKey(74)},
        {"keypad Enter", 28, true, kPlain, Kind::key, "\r"},
        {"Alt+keypad Enter", 28, true, kAlt, Kind::key, extendedKey(166)},
        {"keypad slash types", 53, true, kPlain, Kind::text},
        {"Ctrl+keypad slash", 53, true, kCtrl, Kind::key, extendedKey(149)},
        {"Enter", 28, false, kPlain, Kind::key, "\r"},
        {"Ctrl+Enter", 28, false, kCtrl, Kind::key, "\n"},
        {"Esc", 1, false, kPlain, Kind::key, "\x1b"},
        {"Backspace", 14, false, kPlain, Kind::key, "\b"},
        {"Shift+Tab", 15, false, kShift, Kind::key, extendedKey(15)},
        {"A types", 30, false, kPlain, Kind::text},
        {"Shift+A types", 30, false, kShift, Kind::text},
        {"Ctrl+A", 30, false, kCtrl, Kind::key, "\x01"},
        {"Alt+A", 30, false, kAlt, Kind::key, extendedKey(30)},
        {"Alt+Q", 16, false, kAlt, Kind::key, extendedKey(16)},
        {"Alt+1: the top row's own codes", 2, false, kAlt, Kind::key, extendedKey(120)},
        {"Alt+=", 13, false, kAlt, Kind::key, extendedKey(131)},
        {"Ctrl+2: NUL", 3, false, kCtrl, Kind::key, extendedKey(3)},
        {"Ctrl+[", 26, false, kCtrl, Kind::key, "\x1b"},
        {"Ctrl+1: none", 2, false, kCtrl, Kind::nothing},
        {"AltGr+Q: the layout's character", 16, false, kAltGr, Kind::text},
        {"AltGr with a grey key counts as Alt", 71, true, kAltGr, Kind::key, extendedKey(151)},
        {"space types", 57, false, kPlain, Kind::text},
        {"Ctrl+Break", 70, true, kCtrl, Kind::ctrlBreak},
        {"Ctrl+Scroll Lock", 70, false, kCtrl, Kind::ctrlBreak},
        {"Shift alone", 42, false, kShift, Kind::nothing},
        {"right Ctrl alone", 29, true, kCtrl, Kind::nothing},
        {"a Windows key", 91, true, kPlain, Kind::nothing},
        {"a character with no key (scan code 0)", 0, false, kPlain, Kind::text},
    };
    for (const Case& c : cases) {
        // The modifiers come along with the scan code, so a row needs no earlier press of Shift,
        // Ctrl or Alt.
        const Press press = pressOf(c.scanCode, c.extended, c.modifiers);
        EXPECT_EQ(press.kind, c.kind) << c.what;
        EXPECT_EQ(press.code, c.code) << c.what;
    }
}

TEST(Utf16Keys, CharactersBecomeThePcCharactersTheyMapTo) {
    // One object serves the whole test because it keeps the first half of a surrogate pair between
    // calls. The order of the calls below therefore matters.
    Utf16Keys keys;
    EXPECT_EQ(keys.take(u'a'), "a");
    EXPECT_EQ(keys.take(u'\u00e9'), "\x82") << "e acute, CP437 130";
    EXPECT_EQ(keys.take(u'\u2591'), "\xb0") << "a shade block";
    // The Enter key already gives this character through pressOf, as the table above shows for
    // scan code 28.
    EXPECT_EQ(keys.take(u'\r'), std::nullopt) << "control codes are keys of their own";
    EXPECT_EQ(keys.take(u'\u20ac'), std::nullopt) << "the euro sign is not a PC character";
    // Nothing can be returned yet, as this unit is only half of a character.
    EXPECT_EQ(keys.take(0xD83D), std::nullopt) << "the first half waits";
    // Together with the unit before, this makes U+1F600: 0x10000 + 0x3D * 0x400 + 0x200.
    EXPECT_EQ(keys.take(0xDE00), std::nullopt) << "an emoji, whole now, has no PC character";
    // The same unit again, now without a first half. The pair before must have used up the stored
    // one.
    EXPECT_EQ(keys.take(0xDE00), std::nullopt) << "a lone second half is dropped";
    // An ordinary character still gets through, so the dropped half leaves nothing behind that
    // spoils the next call.
    EXPECT_EQ(keys.take(u'b'), "b");
}

}  // namespace
}  // namespace vren::pc
