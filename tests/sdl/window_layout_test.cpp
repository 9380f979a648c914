// The real vrenmess binary in a window of private X servers of common screen
// sizes: the picture is shown whole and sharp at each, full screen works with
// and without a window manager, closing the window in the editor asks the
// quit question, a failure waits for a key, and a run that ends before it
// draws opens no window.
#include <gtest/gtest.h>
#include <X11/keysym.h>
#include <X11/X.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/picture/picture_rect.h"
#include "support/run_binary.h"
#include "x_server.h"

namespace vren::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kScript = "DEAR FRIEND{ENTER}THE RIVER RISES";

// Runs vrenmess in a window of `server` on its own thread; the run hands over
// to the window's keys when the script has run out.
class WindowRun {
public:
    WindowRun(XServer& server, const TempDrive& drive, RunOptions options) : server_(server) {
        options.environment["VREN_DISPLAY"] = "sdl";
        options.environment["DISPLAY"] = server.display();
        options.environment["SDL_VIDEODRIVER"] = "x11";
        thread_ = std::thread([this, &drive, options] {
            result_ = runVrenmess(drive, options);
            done_ = true;
        });
    }
    ~WindowRun() {
        // A test that failed half-way leaves a waiting composer: two closes end it.
        for (int i = 0; i < 2 && !done_; ++i) server_.closeComposerWindow(), std::this_thread::sleep_for(300ms);
        thread_.join();
    }

    bool done() const { return done_; }
    // Waits up to 10 seconds for the run to end.
    const BinaryRun& finish() {
        for (int i = 0; i < 100 && !done_; ++i) std::this_thread::sleep_for(100ms);
        if (!done_) ADD_FAILURE() << "the run did not end";
        return result_;
    }

private:
    XServer& server_;
    std::thread thread_;
    std::atomic<bool> done_ = false;
    BinaryRun result_;
};

// Waits up to 10 seconds for `ready`.
bool eventually(const std::function<bool()>& ready) {
    for (int i = 0; i < 100; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// Ctrl-Break in the window ends the run with status 0.
void breakOff(XServer& server, WindowRun& run) {
    server.typeToComposer(XK_Pause, ControlMask);
    const BinaryRun& ended = run.finish();
    EXPECT_EQ(ended.status, 0) << ended.output << ended.errors;
}

bool windowOpens(XServer& server) {
    return eventually([&] { return server.composerWindow().width > 0; });
}

RunOptions scripted() {
    RunOptions options;
    options.keys = kScript;
    return options;
}

// The window's pixels against the headless picture, after undoing the scale:
// window pixel (x, y) of the picture shows picture pixel
// ((x - left) * 640 / width, (y - top) * 350 / height).
int wrongPixels(const RgbImage& shot, const XServer::Place& window, const std::vector<std::uint8_t>& picture) {
    const PixelRect p = pictureRect({window.width, window.height});
    if (shot.pixels.empty() || p.width < 640 || p.height < 350) return -1;
    int wrong = 0;
    for (int y = std::max(p.y, 0); y < std::min(p.y + p.height, window.height); ++y) {
        for (int x = std::max(p.x, 0); x < std::min(p.x + p.width, window.width); ++x) {
            const int sx = (x - p.x) * kScreenWidth / p.width, sy = (y - p.y) * kScreenHeight / p.height;
            const int screenX = window.x + x, screenY = window.y + y;
            if (screenX < 0 || screenY < 0 || screenX >= shot.width || screenY >= shot.height) continue;
            wrong += shot.pixels[screenY * shot.width + screenX] != kPalette[picture[sy * kScreenWidth + sx] & 15];
        }
    }
    return wrong;
}

class WindowLayout : public ::testing::Test {
protected:
    // The picture the same keys leave headless.
    void SetUp() override {
        copySampleDrive(drive);
        copySampleDrive(headlessDrive);
        RunOptions headless;
        headless.keys = kScript;
        headless.screenshot = drive.root().parent_path() / (drive.root().filename().string() + "-headless.png");
        const BinaryRun run = runVrenmess(headlessDrive, headless);
        ASSERT_EQ(run.status, 3) << run.output << run.errors;
        picture = readScreenshot(headless.screenshot);
        std::filesystem::remove(headless.screenshot);
        ASSERT_EQ(picture.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    }

    // Waits for the window to show the headless picture whole.
    ::testing::AssertionResult showsPicture(XServer& server) {
        int wrong = -1;
        XServer::Place place;
        const bool shown = eventually([&] {
            place = server.composerWindow();
            wrong = place.width > 0 ? wrongPixels(server.screenshot(), place, picture) : -1;
            return wrong == 0;
        });
        if (shown) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " wrong pixels in the window at " << place.x << "," << place.y
                                             << " of " << place.width << " x " << place.height;
    }

    TempDrive drive, headlessDrive;
    std::vector<std::uint8_t> picture;
};

TEST_F(WindowLayout, EveryPixelAtCommonScreenSizes) {
    const struct {
        int width, height;
        PixelSize window;
    } cases[] = {
        {1280, 720, {896, 672}}, {1366, 768, {933, 700}}, {1024, 768, {933, 700}},
        {800, 600, {736, 552}},  {1920, 1080, {933, 700}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.width) + " x " + std::to_string(k.height));
        XServer server(k.width, k.height);
        if (!server.running()) GTEST_SKIP() << "no Xvfb";
        WindowRun run(server, drive, scripted());
        EXPECT_TRUE(showsPicture(server));
        const XServer::Place place = server.composerWindow();
        EXPECT_EQ(place.width, k.window.width);
        EXPECT_EQ(place.height, k.window.height);
        breakOff(server, run);
    }
}

// Alt+Enter twice: the whole screen, then the window as it was.
void altEnterBothWays(XServer& server, const std::function<::testing::AssertionResult()>& shows) {
    const XServer::Place windowed = server.composerWindow();
    server.typeToComposer(XK_Return, Mod1Mask);
    EXPECT_TRUE(eventually([&] { return server.composerWindow().width == server.width(); }));
    EXPECT_EQ(server.composerWindow(), (XServer::Place{0, 0, server.width(), server.height()}));
    EXPECT_TRUE(shows()) << "full screen";
    server.typeToComposer(XK_Return, Mod1Mask);
    EXPECT_TRUE(eventually([&] { return server.composerWindow() == windowed; }));
    EXPECT_TRUE(shows()) << "back in the window";
}

TEST_F(WindowLayout, AltEnterWithoutAWindowManager) {
    XServer server(1280, 1024);
    if (!server.running()) GTEST_SKIP() << "no Xvfb";
    WindowRun run(server, drive, scripted());
    ASSERT_TRUE(showsPicture(server));
    altEnterBothWays(server, [&] { return showsPicture(server); });
    breakOff(server, run);
}

TEST_F(WindowLayout, AltEnterWithAWindowManager) {
    if (std::system("command -v openbox >/dev/null 2>&1") != 0) GTEST_SKIP() << "openbox is not installed";
    XServer server(1280, 1024);
    if (!server.running()) GTEST_SKIP() << "no Xvfb";
    const pid_t manager = ::fork();
    if (manager == 0) {
        ::setenv("DISPLAY", server.display().c_str(), 1);
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_TRUE(eventually([&] { return server.windowManagerRuns(); })) << "openbox never took the screen";
    {
        WindowRun run(server, drive, scripted());
        ASSERT_TRUE(showsPicture(server));
        altEnterBothWays(server, [&] { return showsPicture(server); });
        breakOff(server, run);
    }
    ::kill(manager, SIGTERM);
    ::waitpid(manager, nullptr, 0);
}

TEST_F(WindowLayout, ClosingTheWindowInTheEditorAsksTheQuitQuestion) {
    XServer server;
    if (!server.running()) GTEST_SKIP() << "no Xvfb";
    {
        WindowRun run(server, drive, scripted());
        ASSERT_TRUE(showsPicture(server));
        server.closeComposerWindow();
        std::this_thread::sleep_for(500ms);
        EXPECT_FALSE(run.done()) << "the question waits for its answer";
        server.typeToComposer(XK_Y, ShiftMask);
        const BinaryRun& quit = run.finish();
        EXPECT_EQ(quit.status, 0);
        EXPECT_EQ(quit.output.find("*Break*"), std::string::npos) << "a confirmed quit, not a break";
        EXPECT_FALSE(drive.exists("VREN/VREN-OUT.DAT"));
    }
    {
        WindowRun run(server, drive, scripted());
        ASSERT_TRUE(windowOpens(server));
        std::this_thread::sleep_for(300ms);
        server.closeComposerWindow();
        std::this_thread::sleep_for(300ms);
        server.closeComposerWindow();  // the question stands: a second close is Ctrl-Break
        const BinaryRun& broken = run.finish();
        EXPECT_EQ(broken.status, 0);
        EXPECT_NE(broken.output.find("*Break*"), std::string::npos) << broken.output;
    }
}

TEST(WindowFailure, AFailureWaitsForAKeyThoughNoTerminalStartedIt) {
    XServer server;
    if (!server.running()) GTEST_SKIP() << "no Xvfb";
    TempDrive empty;  // no GFX folder: "Path not found"
    RunOptions options;
    options.noScript = true;
    WindowRun run(server, empty, options);
    ASSERT_TRUE(windowOpens(server));
    // The picture keeps the failure line; the title says which file.
    EXPECT_TRUE(eventually([&] {
        return server.composerTitle().find("COMPOSER.001): Path not found") != std::string::npos;
    })) << server.composerTitle();
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(run.done()) << "the failure screen stays";
    server.typeToComposer(XK_space);
    const BinaryRun& failed = run.finish();
    EXPECT_EQ(failed.status, 255);
    EXPECT_NE(failed.output.find("Hit any key to return to system"), std::string::npos) << failed.output;
}

TEST(WindowFailure, ARunThatEndsBeforeItDrawsOpensNoWindow) {
    XServer server;
    if (!server.running()) GTEST_SKIP() << "no Xvfb";
    TempDrive drive;
    for (const char* commandLine : {"", "   "}) {
        server.watchNewWindows();
        RunOptions options;
        options.commandLine = commandLine;
        options.noScript = true;
        options.environment = {{"VREN_DISPLAY", "sdl"}, {"DISPLAY", server.display()}, {"SDL_VIDEODRIVER", "x11"}};
        EXPECT_EQ(runVrenmess(drive, options).status, 0) << "'" << commandLine << "'";
        EXPECT_EQ(server.newWindowsSeen(), 0) << "'" << commandLine << "'";
    }
}

}  // namespace
}  // namespace vren::test
