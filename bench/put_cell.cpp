// Typing into the 70-cell message field as the line editor does it: every key
// prints the whole field again (one cell changed) and the column counter.
// Prints keys a second. Built and run by bench/display.sh against the
// screen of the build it is given.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/picture/screen.h"

int main() {
    vren::Screen screen;
    screen.enterGraphicsMode();
    std::string field(70, ' ');
    constexpr int kKeys = 400000;
    const auto start = std::chrono::steady_clock::now();
    for (int key = 0; key < kKeys; ++key) {
        field[key % 70] = static_cast<char>('A' + key % 26);
        screen.setTextColors(15, 0);
        screen.moveCursor(8, 6);
        screen.printText(field);
        screen.moveCursor(25, 65);
        screen.printText(std::to_string(key % 70 + 1));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.0f keys a second (%d keys in %.2f s; revision %llu)\n", kKeys / seconds, kKeys, seconds,
                static_cast<unsigned long long>(screen.revision()));
    return 0;
}
