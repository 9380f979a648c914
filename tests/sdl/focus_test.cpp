// Keys held when the window loses the keyboard are let go: an Alt pressed to
// switch to another window, and released there, must not stick. The keys are
// sent to the window through a private X server, so SDL sees them as typed.
#include <gtest/gtest.h>
#include <SDL_syswm.h>
#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/run_end.h"
#include "x_server.h"

namespace vren::sdl {
namespace {

unsigned long xWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

class HeldKeys : public ::testing::Test {
protected:
    void SetUp() override {
        clearBreak();
        if (!server.running()) GTEST_SKIP() << "no Xvfb";
        display = std::make_unique<test::ScopedEnvironment>("DISPLAY", server.display());
        backend = std::make_unique<SdlBackend>(screen);
        screen.enterGraphicsMode();
        backend->present();  // the first drawing opens the window
        window = xWindowOf(backend->window());
        ASSERT_NE(window, 0u);
        settle();
    }

    void settle() {
        for (int i = 0; i < 5; ++i) {
            backend->present();
            SDL_Delay(20);
        }
    }

    void type(KeySym key) {
        server.sendKey(window, key, true);
        server.sendKey(window, key, false);
        settle();
    }

    std::vector<std::string> readAll() {
        std::vector<std::string> keys;
        for (std::string key = backend->readKey(); !key.empty(); key = backend->readKey()) keys.push_back(key);
        return keys;
    }

    test::XServer server;
    test::ScopedEnvironment driver{"SDL_VIDEODRIVER", "x11"};
    std::unique_ptr<test::ScopedEnvironment> display;
    Screen screen;
    std::unique_ptr<SdlBackend> backend;
    unsigned long window = 0;
};

TEST_F(HeldKeys, AltHeldWhenFocusGoesIsLetGo) {
    server.sendKey(window, XK_Alt_L, true);
    settle();
    if (!(SDL_GetModState() & KMOD_LALT)) GTEST_SKIP() << "SDL took no key from the X server";
    type(XK_a);
    EXPECT_EQ(readAll(), (std::vector<std::string>{std::string{'\0', 30}})) << "Alt is held: Alt+A";

    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.windowID = SDL_GetWindowID(backend->window());
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focusLost);
    backend->present();
    EXPECT_EQ(SDL_GetModState() & KMOD_ALT, 0);

    type(XK_a);
    EXPECT_EQ(readAll(), std::vector<std::string>{"a"}) << "back in the window, A is a letter again";
}

}  // namespace
}  // namespace vren::sdl
