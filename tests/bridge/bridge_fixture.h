// What the bridge's end-to-end tests share: a sample drive, a work folder,
// the bridge's headless settings and its line for a call.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "bridge_process.h"
#include "run_binary.h"
#include "test_platform.h"

namespace vren::test {

inline const std::string kClock = "1993-12-24T14:05:09";
inline const std::string kReplyKeys =
    "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}Desmond,{ENTER}{ENTER}"
    "The ford is yours until the thaw.{ENTER}{F2}Y{ENTER}";

class BridgeDrive : public ::testing::Test {
protected:
    BridgeDrive() { copySampleDrive(drive); }

    // The composer's settings for the bridge's environment: headless, `keys`, a fixed clock.
    std::map<std::string, std::string> headless(const std::string& keys) {
        std::ofstream(work.path("keys.txt"), std::ios::binary) << keys;
        return {{"VREN_DISPLAY", "headless"}, {"VREN_KEYS", work.path("keys.txt").string()},
                {"VREN_CLOCK", kClock}, {"XDG_STATE_HOME", work.path("state").string()}};
    }

    // As headless(), with each composer held, once it has the hand-over
    // record open, until the file "go" exists in the work folder (it makes
    // "reached" there first): a preloaded flock(), so never in a sanitized
    // build, whose own flock() comes first.
    std::map<std::string, std::string> heldComposer(const std::string& keys) {
        auto environment = headless(keys);
        environment["LD_PRELOAD"] = HELD_LOCK_LIBRARY;
        environment["VREN_TEST_LOCK_FILE"] = "VREN-IN.DAT";
        environment["VREN_TEST_LOCK_REACHED"] = work.path("reached").string();
        environment["VREN_TEST_LOCK_GO"] = work.path("go").string();
        return environment;
    }
    bool composerReached() {
        return waitForChange(work.root(), [&] { return work.exists("reached"); });
    }
    void letComposerGo() { std::ofstream(work.path("go")).put('\n'); }

    // The bridge's line for the next call that ends or is refused (the
    // composer's own lines, a failure's among them, come before it).
    static std::string callLine(BridgeProcess& bridge) {
        while (const auto line = bridge.nextLine()) {
            if (line->find("  status ") != std::string::npos || line->find("(status ") != std::string::npos) {
                return *line;
            }
        }
        return {};
    }

    TempDrive drive;
    TempDrive work;
};

}  // namespace vren::test
