// The real vrenmess in a window of a private X server that goes away under
// it: the window destroyed by another program, the X server ended. Either
// way the unsent message is kept, with the line being typed, and the run
// ends with one line and status 129, not with Xlib's error report.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "support/run_binary.h"
#include "x_server.h"

namespace vren::test {
namespace {

// Typed at once; the window then hands over to its keyboard and waits.
constexpr const char* kTyped = "Hello{ENTER}wor";

class LostWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!server.running()) GTEST_SKIP() << "no Xvfb";
        copySampleDrive(drive);
    }
    std::future<BinaryRun> startRun() {
        RunOptions options{.keys = kTyped,
                           .environment = {{"VREN_DISPLAY", "sdl"},
                                           {"DISPLAY", server.display()},
                                           {"SDL_VIDEODRIVER", "x11"},
                                           {"XDG_STATE_HOME", state.root().string()},
                                           {"VREN_DRAFTS", "on"}}};
        return std::async(std::launch::async, [this, options] { return runVrenmess(drive, options); });
    }
    std::filesystem::path draftFile() const {
        const auto folder = state.root() / "vrenmess";
        if (!std::filesystem::exists(folder)) return {};
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".txt") return entry.path();  // not the session's lock
        }
        return {};
    }
    std::string draft() const {
        std::ifstream in(draftFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The line left with Enter is written at once; the half line follows
    // within a few polls.
    bool typed() const {
        for (int tries = 0; tries < 200; ++tries) {
            if (!draftFile().empty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The next start, headless, restores the draft and sends it: exactly
    // what one run typing everything sends.
    void expectRestoredAndSent() {
        TempDrive oneGo;
        copySampleDrive(oneGo);
        ASSERT_EQ(runVrenmess(oneGo, {.keys = "Hello{ENTER}world{F2}Y{ENTER}"}).status, 0);
        const BinaryRun resumed = runVrenmess(
            drive, {.keys = "Yld{F2}Y{ENTER}",
                    .environment = {{"XDG_STATE_HOME", state.root().string()}, {"VREN_DRAFTS", "on"}}});
        EXPECT_EQ(resumed.status, 0) << resumed.errors;
        EXPECT_EQ(drive.read("VREN/VREN-OUT.DAT"), oneGo.read("VREN/VREN-OUT.DAT"));
        EXPECT_TRUE(draftFile().empty()) << "sent: no draft left";
    }

    XServer server;
    TempDrive drive, state;
};

TEST_F(LostWindow, DestroyedFromOutsideKeepsTheDraftAndSaysSo) {
    auto run = startRun();
    ASSERT_TRUE(typed());
    ASSERT_TRUE(server.destroyComposerWindow());
    const BinaryRun ended = run.get();
    EXPECT_EQ(ended.status, 129) << ended.errors;
    EXPECT_EQ(ended.errors, "vrenmess: window destroyed: the unsent message is kept in " + draftFile().string() + "\n");
    EXPECT_NE(draft().find("\nline 2 = 0 wor "), std::string::npos) << "the line being typed\n" << draft();
    expectRestoredAndSent();
}

TEST_F(LostWindow, TheXServerGoneKeepsTheDraftAsAHangUp) {
    auto run = startRun();
    ASSERT_TRUE(typed());
    server.stop();
    const BinaryRun ended = run.get();
    EXPECT_EQ(ended.status, 129) << ended.errors;
    EXPECT_EQ(ended.errors, "vrenmess: hang-up: the unsent message is kept in " + draftFile().string() + "\n");
    EXPECT_NE(draft().find("\nline 2 = 0 wor "), std::string::npos) << "the line being typed\n" << draft();
    expectRestoredAndSent();
}

}  // namespace
}  // namespace vren::test
