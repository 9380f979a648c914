// Ctrl+V in the window of a private X server: the clipboard, set from
// outside by xclip as any other program on the desktop sets it, arrives as
// one paste. Skipped where Xvfb or xclip is not installed.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <X11/X.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <thread>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/run_end.h"
#include "support/run_binary.h"
#include "x_server.h"

namespace vren::sdl {
namespace {

bool haveXclip() { return std::system("command -v xclip >/dev/null 2>&1") == 0; }

// What xclip reads from the clipboard of `display`.
std::string clipboardOf(const std::string& display) {
    const std::string command = "DISPLAY=" + display + " timeout 5 xclip -selection clipboard -o 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char chunk[4096];
        while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, got);
        ::pclose(pipe);
    }
    return out;
}

// Makes xclip the owner of the clipboard of `display` with the text of
// `file`, and waits until the clipboard gives it (xclip takes the clipboard
// in a process of its own, after the command has returned). xclip keeps it
// until the X server goes.
bool setClipboard(const std::string& display, const std::filesystem::path& file) {
    const std::string command =
        "DISPLAY=" + display + " xclip -selection clipboard -i " + file.string() + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    for (int tries = 0; tries < 100; ++tries) {
        if (clipboardOf(display) == text) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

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

    void setClipboardText(const std::string& utf8) {
        std::ofstream(drive.path("clip.txt"), std::ios::binary) << utf8;
        ASSERT_TRUE(setClipboard(server.display(), drive.path("clip.txt")));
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
    setClipboardText("Dear \xE2\x80\x9C" "Anne\xE2\x80\x9D,\nthe caf\xC3\xA9 at noon\xE2\x80\xA6");
    ASSERT_TRUE(server.typeToComposer(XK_a));
    ASSERT_TRUE(server.typeToComposer(XK_v, ControlMask));
    ASSERT_TRUE(server.typeToComposer(XK_b));
    EXPECT_EQ(nextKey(), "a");
    EXPECT_EQ(nextKey(), pasteKey());
    EXPECT_EQ(backend->takePaste(), (PastedText{"Dear 'Anne',\nthe caf\x82 at noon...", 0}));
    EXPECT_EQ(nextKey(), "b") << "Ctrl+V types no character of its own";
}

// The real composer in a window on the sample drive: the script takes the
// cursor below the reply's lines and runs out, the window's keyboard takes
// over, and Ctrl+V, F2, Y and any key send the pasted paragraph.
TEST(WindowPasteRun, CtrlVInTheComposersWindowFlowsTheClipboardIntoTheMessage) {
    test::XServer server;
    if (!server.running()) GTEST_SKIP() << "no Xvfb";
    if (!haveXclip()) GTEST_SKIP() << "no xclip";
    test::TempDrive drive;
    test::copySampleDrive(drive);
    const std::string paragraph =
        "We crossed the river at dawn and found the north gate open, the guards asleep and the banners of "
        "your house burning in the yard.";
    std::ofstream(drive.path("clip.txt"), std::ios::binary) << paragraph;
    ASSERT_TRUE(setClipboard(server.display(), drive.path("clip.txt")));

    test::RunOptions options;
    options.keys = "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}";
    options.environment = {{"VREN_DISPLAY", "sdl"}, {"DISPLAY", server.display()}, {"SDL_VIDEODRIVER", "x11"}};
    auto run = std::async(std::launch::async, [&] { return test::runVrenmess(drive, options); });
    bool typed = false;
    for (int i = 0; i < 100 && !typed; ++i) {
        typed = server.typeToComposer(XK_v, ControlMask);
        if (!typed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(typed) << "no window to type into";
    server.typeToComposer(XK_F2);
    // Each question empties the keyboard before it waits: Y, then any key,
    // pressed until the run has ended (the F2 before them keeps them out of
    // the message).
    for (int i = 0; i < 60 && run.wait_for(std::chrono::milliseconds(300)) != std::future_status::ready; ++i) {
        server.typeToComposer(XK_y);
    }
    if (run.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
        for (int i = 0; i < 2; ++i) server.closeComposerWindow();  // two closes end a waiting composer
        FAIL() << "the run did not end";
    }
    const test::BinaryRun result = run.get();
    EXPECT_EQ(result.status, 0) << result.errors;
    const std::string record = drive.read("VREN/VREN-OUT.DAT");
    const std::size_t text = record.find("VRENMESS=") + 9;
    const auto line = [&](int n) {
        const std::string whole = record.substr(text + static_cast<std::size_t>(n - 1) * 70, 70);
        return whole.substr(0, whole.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(line(10), "We crossed the river at dawn and found the north gate open, the guards");
    EXPECT_EQ(line(11).substr(0, 35), "asleep and the banners of your hous") << record;
}

}  // namespace
}  // namespace vren::sdl
