// The window backend in a real X server (a private Xvfb): the picture as it
// appears on the X screen, and the cost of waiting for a key. Skipped where
// Xvfb is not installed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <memory>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/picture/png_file.h"
#include "platform/run_end.h"
#include "x_server.h"

namespace vren::sdl {
namespace {

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// Where anything but black is on the X screen.
Box litArea(const RgbImage& image) {
    Box box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.pixels[y * image.width + x] == 0) continue;
            box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
        }
    }
    return box;
}

// A test card: a white frame, sixteen stripes of the sixteen colours, and a
// yellow line one pixel high across the middle.
void drawTestCard(Screen& screen) {
    for (int colour = 0; colour < 16; ++colour) screen.fillBox(colour * 40, 0, colour * 40 + 39, 349, colour);
    screen.fillBox(0, 175, 639, 175, 14);
    screen.drawBox(0, 0, 639, 349, 15);
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

class XWindow : public ::testing::Test {
protected:
    void SetUp() override {
        clearBreak();
        if (!server.running()) GTEST_SKIP() << "no Xvfb";
        display = std::make_unique<test::ScopedEnvironment>("DISPLAY", server.display());
        backend = std::make_unique<SdlBackend>(screen);
        screen.enterGraphicsMode();  // the first drawing opens the window
        settle();
    }
    void TearDown() override { backend.reset(); }

    // Lets the window come up and take in its events.
    void settle() {
        for (int i = 0; i < 10; ++i) {
            backend->present();
            SDL_Delay(30);
        }
    }

    RgbImage xScreen() { return server.screenshot(); }

    // Every pixel of the picture on the X screen against page 0: rows by
    // whole multiples, columns by nearest neighbour (one column either side
    // allowed where a window column straddles two picture columns).
    int wrongPixels(const RgbImage& image, const Box& at) {
        int wrong = 0;
        for (int y = at.y0; y <= at.y1; ++y) {
            const int row = (y - at.y0) * kScreenHeight / at.height();
            for (int x = at.x0; x <= at.x1; ++x) {
                const int column = (x - at.x0) * kScreenWidth / at.width();
                const std::uint32_t got = image.pixels[y * image.width + x];
                bool near = false;
                for (int c = std::max(0, column - 1); c <= std::min(kScreenWidth - 1, column + 1); ++c) {
                    near = near || kPalette[screen.pixel(c, row)] == got;
                }
                wrong += near ? 0 : 1;
            }
        }
        return wrong;
    }

    test::XServer server;
    test::ScopedEnvironment driver{"SDL_VIDEODRIVER", "x11"};
    std::unique_ptr<test::ScopedEnvironment> display;
    Screen screen;
    std::unique_ptr<SdlBackend> backend;
};

TEST_F(XWindow, ShowsThePictureAtFourToThreeWithSharpWholeRows) {
    drawTestCard(screen);
    settle();
    const RgbImage image = xScreen();
    ASSERT_EQ(image.width, test::XServer::kWidth) << "no screenshot of the X screen";
    const Box picture = litArea(image);
    // On a 1280 x 1024 screen the window opens at twice the picture.
    EXPECT_EQ(picture.width(), 933);
    EXPECT_EQ(picture.height(), 700);
    EXPECT_EQ(wrongPixels(image, picture), 0);
    const auto at = [&](int x, int y) { return image.pixels[(picture.y0 + y) * image.width + picture.x0 + x]; };
    EXPECT_EQ(at(400, 350), kPalette[14]) << "the one-pixel line is two rows high";
    EXPECT_EQ(at(400, 351), kPalette[14]);
    EXPECT_NE(at(400, 349), kPalette[14]);
    EXPECT_NE(at(400, 352), kPalette[14]);
}

TEST_F(XWindow, ResizedWindowLetterboxesThePicture) {
    drawTestCard(screen);
    SDL_SetWindowSize(backend->window(), 1000, 500);
    settle();
    int width = 0, height = 0;
    SDL_GetWindowSize(backend->window(), &width, &height);
    ASSERT_EQ(width, 1000) << "the X server did not resize the window";
    const RgbImage image = xScreen();
    ASSERT_EQ(image.width, test::XServer::kWidth) << "no screenshot of the X screen";
    const Box picture = litArea(image);
    EXPECT_EQ(picture.width(), 667) << "500 rows hold the picture at 1.43 rows a row: bars left and right";
    EXPECT_EQ(picture.height(), 500);
    int x = 0, y = 0;
    SDL_GetWindowPosition(backend->window(), &x, &y);
    EXPECT_EQ(picture.x0 - x, (1000 - 667) / 2);
    EXPECT_EQ(picture.y0 - y, 0);
    EXPECT_EQ(wrongPixels(image, picture), 0);
}

// An X error about a window that went away ends the run only when that
// window is the composer's: one about another program's window (here one
// made and destroyed on a connection of this process, whose errors reach
// the same handler) leaves the run alone.
TEST_F(XWindow, AnErrorAboutAnotherGoneWindowLeavesTheRunAlone) {
    Display* other = XOpenDisplay(server.display().c_str());
    ASSERT_NE(other, nullptr);
    const Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(other, gone);
    XWindowAttributes attributes;
    XGetWindowAttributes(other, gone, &attributes);  // BadWindow, about that window
    XSync(other, False);
    XCloseDisplay(other);
    EXPECT_EQ(pendingOutsideEnd(), std::nullopt);
    settle();
    EXPECT_FALSE(breakPending()) << "the window stays";
}

// As the line editor waits: it draws its field again before every poll.
TEST_F(XWindow, WaitingForAKeyCostsNoMeasurableCpu) {
    drawTestCard(screen);
    backend->present();
    backend->readKey();
    const std::uint64_t frames = backend->framesShown();
    const double before = cpuSeconds();
    for (int i = 0; i < 8; ++i) {
        screen.fillBox(1, 175, 638, 175, 14);  // the same line again, inside the frame
        backend->present();
        EXPECT_EQ(backend->readKey(), "");
    }
    const double used = cpuSeconds() - before;
    // Eight empty polls wait about two seconds; spinning would use them all.
    EXPECT_LT(used, 0.02) << "CPU seconds used while waiting";
    EXPECT_EQ(backend->framesShown(), frames) << "the same picture drawn again";
}

}  // namespace
}  // namespace vren::sdl
