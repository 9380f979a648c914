#include "core/composer.h"

namespace vren {

KeyCodeTable buildKeyCodeTable() {
    KeyCodeTable t;
    t.keyF1 = 59, t.keyF2 = 60, t.keyF3 = 61, t.keyF4 = 62, t.keyF5 = 63, t.keyF6 = 64, t.keyF7 = 65;
    t.keyLeft = 75, t.keyRight = 77, t.keyUp = 72, t.keyDown = 80;
    t.keyHome = 71, t.keyEnd = 79, t.keyPageUp = 73, t.keyPageDown = 81;
    t.keyInsert = 82, t.keyDelete = 83;
    return t;
}

}  // namespace vren
