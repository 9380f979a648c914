// The one maker of backends: the kind asked for, and the automatic choice
// where no display can be opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/backends/backend_maker.h"
#include "x_server.h"

namespace vren::test {
namespace {

// Headless as the program knows it: no device keys, and a failure never
// waits for a key, whatever the standard streams are.
bool isHeadless(Backend& backend) {
    return backend.deviceKeyboard() == nullptr && !backend.failureWaitsForKey(true) &&
           !backend.failureWaitsForKey(false);
}

TEST(BackendMaker, MakesTheKindAskedFor) {
    Screen screen;
    const auto backend = makeBackend(DisplayKind::headless, false, screen);
    ASSERT_TRUE(backend);
    EXPECT_TRUE(isHeadless(*backend));
}

// With nothing to show on, a key script still runs headless; without one
// nobody could type, and the choice is refused.
TEST(BackendMaker, WithoutADisplayOrATerminalOnlyAKeyScriptRunsHeadless) {
    if (::isatty(STDOUT_FILENO)) GTEST_SKIP() << "standard output is a terminal here";
    const ScopedEnvironment display{"DISPLAY", ""};
    const ScopedEnvironment wayland{"WAYLAND_DISPLAY", ""};
    Screen screen;
    const auto backend = makeBackend(DisplayKind::automatic, true, screen);
    ASSERT_TRUE(backend);
    EXPECT_TRUE(isHeadless(*backend));
    EXPECT_THROW(makeBackend(DisplayKind::automatic, false, screen), BackendError);
}

TEST(BackendMaker, AWindowAskedForWithoutADisplayIsRefused) {
    const ScopedEnvironment display{"DISPLAY", ""};
    const ScopedEnvironment wayland{"WAYLAND_DISPLAY", ""};
    Screen screen;
    EXPECT_THROW(makeBackend(DisplayKind::sdl, true, screen), BackendError);
}

}  // namespace
}  // namespace vren::test
