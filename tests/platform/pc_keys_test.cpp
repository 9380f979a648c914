/*
 * Turns key names into PC key codes and compares the results with the values written in a table. A
 * name passes through codeOfName to a code and through keyString to the string that key gives, so
 * one row covers both steps. Names without a key must end as nullopt. The second test asks
 * scanCodeOf for the bare number instead.
 */
#include <gtest/gtest.h>

#include "platform/keys/keyboard.h"
#include "platform/keys/pc_keys.h"

namespace vren {
namespace {

struct NameCase {
    const char* name;
    std::optional<std::string> key;
};

// Every key source reads this table, so a wrong row here is a wrong key in
// scripts, the window and the terminal alike.
TEST(PcKeys, NamesGiveThePcCodes) {
    const NameCase cases[] = {
        {"F1", extendedKey(59)},
        {"shift-f10", extendedKey(93)},
        {"CTRL-F12", extendedKey(138)},
        {"ALT-HOME", extendedKey(151)},
        {"CTRL-UP", extendedKey(141)},
        {"ENTER", "\r"},
        {"CTRL-ENTER", "\n"},
        {"ALT-ENTER", extendedKey(28)},
        {"CTRL-BS", "\x7f"},
        {"ALT-ESC", extendedKey(1)},
        {"TAB", "\t"},
        {"SHIFT-TAB", extendedKey(15)},
        {"CTRL-A", "\x01"},
        {"CTRL-z", "\x1a"},
        {"ALT-Q", extendedKey(16)},
        {"ALT-p", extendedKey(25)},
        {"ALT-L", extendedKey(38)},
        {"ALT-Z", extendedKey(44)},
        {"ALT-M", extendedKey(50)},
        {"ALT-1", extendedKey(120)},
        {"ALT-=", extendedKey(131)},
        {"ALT-[", extendedKey(26)},
        {"ALT-;", extendedKey(39)},
        {"ALT-`", extendedKey(41)},
        {"ALT-\\", extendedKey(43)},
        {"ALT-.", extendedKey(52)},
        {"ALT-/", extendedKey(53)},
        {"F13", std::nullopt},
        {"CTRL-1", std::nullopt},
        {"SHIFT-A", std::nullopt},
        {"ALT-\1", std::nullopt},
        {"ALT-", std::nullopt},
        {"", std::nullopt},
    };
    for (const NameCase& row : cases) {
        // A wrong row does not stop the loop, and the name printed with it tells which one it was.
        // An empty string is not equal to nullopt, so the rows without a key tell the two apart.
        EXPECT_EQ(pc::keyString(pc::codeOfName(row.name)), row.key) << row.name;
    }
}

TEST(PcKeys, TheEditorsKeysAreTheirPlainScanCodes) {
    // F1 is 59 and F7 lies six keys further on, hence 65.
    EXPECT_EQ(pc::scanCodeOf("F7"), 65);
    EXPECT_EQ(pc::scanCodeOf("PGDN"), 81);
    EXPECT_EQ(pc::scanCodeOf("DEL"), 83);
}

}  // namespace
}  // namespace vren
