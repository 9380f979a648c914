/*
 * Paints a striped screen and fills a LoadedList for the setup tests, counting entries from 1.
 */
#include "setup_fixtures.h"

#include <cstdio>

#include "core/text.h"

namespace vren::test {

void paintBackdrop(Screen& screen) {
    screen.enterGraphicsMode();
    // Each stripe is 4 pixels wide and the colours repeat after six: x = 20 gives colour 6, x = 24
    // gives 1 again.
    for (int x = 0; x < kScreenWidth; x += 4) screen.fillBox(x, 0, x + 3, kScreenHeight - 1, 1 + (x / 4) % 6);
    screen.copyPage(0, 1);
}

std::string playerName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "PLAYER %02d", n);
    return padded(name, 25);
}

LoadedList playerList(int count) {
    LoadedList list;
    list.listEntries.fill(std::string(25, ' '));
    list.listKinds.fill(' ');
    for (int i = 1; i <= count; ++i) {
        list.listEntries[i] = playerName(i);
        list.listRecordNumbers[i] = static_cast<std::int16_t>(10 + i);
    }
    list.listCount = static_cast<std::int16_t>(count);
    return list;
}

}  // namespace vren::test
