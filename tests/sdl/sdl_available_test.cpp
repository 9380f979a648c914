// Whether a window can be opened, asked before any is: true only with a
// display to open it on, and the asking leaves SDL as it was.
#include <gtest/gtest.h>
#include <SDL.h>

#include <string>

#include "platform/backends/sdl/sdl_backend.h"
#include "x_server.h"

namespace vren {
namespace {

// A display number no server listens on.
constexpr const char* kDeadDisplay = ":32765";

// SDL left to choose its video driver, with `display` as the X display.
struct Environment {
    test::ScopedEnvironment driver{"SDL_VIDEODRIVER", ""};
    test::ScopedEnvironment x11;
    test::ScopedEnvironment wayland{"WAYLAND_DISPLAY", ""};
    explicit Environment(const std::string& display) : x11("DISPLAY", display) {}
};

TEST(SdlAvailable, FalseWithoutADisplay) {
    Environment environment("");
    EXPECT_FALSE(sdlAvailable());
}

TEST(SdlAvailable, FalseWhenTheDisplayDoesNotAnswer) {
    Environment environment(kDeadDisplay);
    EXPECT_FALSE(sdlAvailable());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(SdlAvailable, TrueWithAnXServerAndLeavesVideoClosed) {
    test::XServer server;
    if (!server.running()) GTEST_SKIP() << "no Xvfb";
    Environment environment(server.display());
    EXPECT_TRUE(sdlAvailable());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// With no display answering, SDL would fall back to drawing into memory: a
// window nobody sees, waiting for keys nobody can type.
TEST(MakeSdlBackend, SaysWhyNoWindowOpens) {
    for (const char* display : {kDeadDisplay, ""}) {
        Environment environment(display);
        Screen screen;
        try {
            makeSdlBackend(screen);
            ADD_FAILURE() << "a window opened with DISPLAY=" << display;
        } catch (const BackendError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("cannot open a window: ", 0), 0u) << e.what();
        }
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
}

}  // namespace
}  // namespace vren
