// Ctrl+V in the window of a private X server: the clipboard, set from
// outside by xclip as any other program on the desktop sets it, arrives as
// one paste. Skipped where Xvfb or xclip is not installed.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <X11/X.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/run_end.h"
#include "support/run_binary.h"
#include "x_server.h"

namespace vren::sdl {
namespace {

bool haveXclip() { return std::system("command -v xclip >/dev/null 2>&1") == 0; }

class WindowPaste : public ::testing::Test {
protected:
    void SetUp() override {
        clearBreak();
        if (!server.running()) GTEST_SKIP() << "no Xvfb";
        if (!haveXclip()) GTEST_SKIP() << "no xclip";
        display = std::make_unique<test::ScopedEnvironment>("DISPLAY", server.display());
        backend = std::make_unique<SdlBackend>(screen);
        screen.enterGraphicsMode();  // the first drawing opens the window
        for (int i = 0; i < 10; ++i) {
            backend->present();
            SDL_Delay(30);
        }
    }
    void TearDown() override { backend.reset(); }

    // The clipboard of the X server, owned by xclip until the server goes.
    void setClipboard(const std::string& utf8) {
        const std::string file = drive.path("clip.txt").string();
        std::ofstream(file, std::ios::binary) << utf8;
        const std::string command = "DISPLAY=" + server.display() + " xclip -selection clipboard -i " + file + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // The next key the window hands out, waited for up to five seconds.
    std::string nextKey() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            if (std::string key = backend->readKey(); !key.empty()) return key;
        }
        return {};
    }

    test::TempDrive drive;
    test::XServer server;
    test::ScopedEnvironment driver{"SDL_VIDEODRIVER", "x11"};
    std::unique_ptr<test::ScopedEnvironment> display;
    Screen screen;
    std::unique_ptr<SdlBackend> backend;
};

TEST_F(WindowPaste, CtrlVPastesTheClipboardBetweenTheKeysAroundIt) {
    setClipboard("Dear \xE2\x80\x9C" "Anne\xE2\x80\x9D,\nthe caf\xC3\xA9 at noon\xE2\x80\xA6");
    ASSERT_TRUE(server.typeToComposer(XK_a));
    ASSERT_TRUE(server.typeToComposer(XK_v, ControlMask));
    ASSERT_TRUE(server.typeToComposer(XK_b));
    EXPECT_EQ(nextKey(), "a");
    EXPECT_EQ(nextKey(), pasteKey());
    EXPECT_EQ(backend->takePaste(), (PastedText{"Dear 'Anne',\nthe caf\x82 at noon...", 0}));
    EXPECT_EQ(nextKey(), "b") << "Ctrl+V types no character of its own";
}

}  // namespace
}  // namespace vren::sdl
