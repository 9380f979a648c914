// The services the program's logic uses, assembled by a backend (or by the
// test platform). The logic reaches the machine through these alone.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files/files.h"
#include "platform/keys/keyboard.h"
#include "platform/picture/screen.h"

namespace vren {

struct Platform {
    Screen& screen;
    Keyboard& keyboard;
    Files& files;
    const Clock& clock;
    Random& random;
    Console& console;
};

}  // namespace vren
