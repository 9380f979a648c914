// Typed text as PC keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/sdl/text_keys.h"

namespace vren::sdl {
namespace {

// Feeds UTF-8 text to pcKeysOfText() and expects one single-byte string per character in the PC
// character set, in order. Characters without a usable PC code and malformed bytes vanish without
// disturbing their neighbours.
TEST(TextKeys, EachCharacterBecomesItsPcCharacter) {
    struct Case {
        const char* name;
        std::string utf8;
        std::vector<std::string> want;
    };
    // The note and the left arrow have PC codes 13 and 27, which as keys would read as Enter and
    // Escape, so they must be dropped.
    const Case cases[] = {
        {"plain letters", "Ab", {"A", "b"}},
        {"several characters in one event keep their order", "x1 ", {"x", "1", " "}},
        {"accented letters", "\xC3\xA9\xC3\xBC", {"\x82", "\x81"}},               // é ü
        {"German sharp s and pound sign", "\xC3\x9F\xC2\xA3", {"\xE1", "\x9C"}},   // ß £
        {"box drawing and full block", "\xE2\x95\x94\xE2\x96\x88", {"\xC9", "\xDB"}},  // ╔ █
        {"a character the PC lacks is dropped", "a\xE2\x82\xAC" "b", {"a", "b"}},    // €
        {"a character beyond the first plane is dropped", "\xF0\x9F\x98\x80z", {"z"}},
        {"symbols that share the control codes are dropped", "\xE2\x99\xAA\xE2\x86\x90", {}},  // ♪ ←
        {"house symbol, code 127", "\xE2\x8C\x82", {"\x7F"}},
        {"a malformed byte is skipped, the rest kept", "a\xFF" "b\xC3", {"a", "b"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(pcKeysOfText(c.utf8), c.want) << c.name;
}

}  // namespace
}  // namespace vren::sdl
