/*
 * Fills the table of extended-key codes by looking up each key's name in the platform's key list,
 * so no scan code is written here as a number.
 */
#include "core/composer.h"

#include "platform/keys/pc_keys.h"

namespace vren {

KeyCodeTable buildKeyCodeTable() {
    // Narrowed to char, the type of the table's fields.
    const auto code = [](std::string_view name) { return static_cast<char>(pc::scanCodeOf(name)); };
    KeyCodeTable t;
    t.keyF1 = code("F1"), t.keyF2 = code("F2"), t.keyF3 = code("F3"), t.keyF4 = code("F4");
    t.keyF5 = code("F5"), t.keyF6 = code("F6"), t.keyF7 = code("F7");
    t.keyLeft = code("LEFT"), t.keyRight = code("RIGHT"), t.keyUp = code("UP"), t.keyDown = code("DOWN");
    t.keyHome = code("HOME"), t.keyEnd = code("END"), t.keyPageUp = code("PGUP"), t.keyPageDown = code("PGDN");
    t.keyInsert = code("INS"), t.keyDelete = code("DEL");
    return t;
}

}  // namespace vren
