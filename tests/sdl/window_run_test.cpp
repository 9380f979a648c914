// The real vrenmess binary in a window of a private X server: a scripted run
// leaves the same picture as a headless one, and a window that cannot open
// is refused with status 2.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_binary.h"
#include "x_server.h"

namespace vren::test {
namespace {

// Writing a little and then Ctrl-Break: the run ends by itself in a window,
// where a script that runs out hands over to the real keyboard.
constexpr const char* kScript = "DEAR FRIEND{ENTER}Hello{LEFT}{LEFT}{DEL}{F1}{HOME}X{BREAK}";

void prepareDrive(const TempDrive& drive) {
    if (std::filesystem::exists(SAMPLE_DRIVE)) copySampleDrive(drive);
}

TEST(WindowRun, ScriptedRunLeavesTheSamePictureAsHeadless) {
    XServer server;
    if (!server.running()) GTEST_SKIP() << "no Xvfb";
    TempDrive headlessDrive, windowDrive;
    prepareDrive(headlessDrive);
    prepareDrive(windowDrive);
    const auto headlessShot = headlessDrive.root().parent_path() / (headlessDrive.root().filename().string() + ".png");
    const auto windowShot = windowDrive.root().parent_path() / (windowDrive.root().filename().string() + ".png");

    RunOptions headlessRun;
    headlessRun.keys = kScript;
    headlessRun.screenshot = headlessShot;
    RunOptions windowRun = headlessRun;
    windowRun.screenshot = windowShot;
    windowRun.environment = {{"VREN_DISPLAY", "sdl"}, {"DISPLAY", server.display()}, {"SDL_VIDEODRIVER", "x11"}};
    const BinaryRun headless = runVrenmess(headlessDrive, headlessRun);
    const BinaryRun window = runVrenmess(windowDrive, windowRun);

    EXPECT_EQ(window.status, headless.status) << window.errors;
    EXPECT_EQ(window.output, headless.output);
    ASSERT_TRUE(std::filesystem::exists(headlessShot));
    ASSERT_TRUE(std::filesystem::exists(windowShot)) << window.errors;
    EXPECT_TRUE(readScreenshot(windowShot) == readScreenshot(headlessShot)) << "page 0 differs";
    std::filesystem::remove(headlessShot);
    std::filesystem::remove(windowShot);
}

TEST(WindowRun, NoDisplayIsRefusedWithStatusTwo) {
    TempDrive drive;
    RunOptions options;
    options.keys = kScript;
    options.environment = {{"VREN_DISPLAY", "sdl"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    const BinaryRun run = runVrenmess(drive, options);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("cannot open a window"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace vren::test
