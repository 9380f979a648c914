// The exact picture in a terminal that draws sixel images: xterm -ti vt340
// in a private X server (allowWindowOps on, so it reports its cell size),
// the sample drive's reply typed in full by a key script, then the accept
// dialog. The xterm window, its cell scale undone, shows the headless
// screenshot of the same keys pixel for pixel, each colour within two
// levels (sixel gives colours in percent). Its font is 10 x 20, cells
// larger than the picture's 8 x 14, so that the text too is picture (with
// smaller cells it goes as the terminal's own characters).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/picture/png_file.h"
#include "platform/picture/screen.h"
#include "run_binary.h"
#include "test_platform.h"
#include "tmux_pane.h"
#include "x_server.h"

#ifndef VRENMESS_BIN
#define VRENMESS_BIN "vrenmess"
#endif

namespace vren::test {
namespace {

constexpr const char* kReply =
    "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}"
    "Desmond,{ENTER}{ENTER}"
    "A truce until the thaw it is. My scouts saw your host at the ford,{ENTER}"
    "so I will hold the mill and wait for your word by Friday.{ENTER}{ENTER}"
    "Margot of the Western Hills{F2}";

bool haveXterm() { return std::system("command -v xterm >/dev/null 2>&1") == 0; }

int channelDistance(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (const int shift : {0, 8, 16}) {
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return most;
}

struct Comparison {
    long differing = 0;
    std::string first;  // where the first difference is
};

// Each pixel of the window's grid against the screenshot's pixel it was
// scaled from (nearest neighbour within each cell).
Comparison compare(const RgbImage& shot, const XServer::Place& window, const RgbImage& expected) {
    Comparison result;
    const int cellWidth = window.width / kTextColumns, cellHeight = window.height / kTextRows;
    for (int y = 0; y < kTextRows * cellHeight; ++y) {
        const int sourceY = (y / cellHeight) * kCellHeight + (y % cellHeight) * kCellHeight / cellHeight;
        for (int x = 0; x < kTextColumns * cellWidth; ++x) {
            const int sourceX = (x / cellWidth) * kCellWidth + (x % cellWidth) * kCellWidth / cellWidth;
            const std::uint32_t want = expected.pixels[sourceY * expected.width + sourceX];
            const std::uint32_t got = shot.pixels[(window.y + y) * shot.width + window.x + x];
            if (channelDistance(want, got) <= 2) continue;
            if (result.differing++ == 0) {
                result.first = "window pixel " + std::to_string(x) + "," + std::to_string(y) + " (picture " +
                               std::to_string(sourceX) + "," + std::to_string(sourceY) + ")";
            }
        }
    }
    return result;
}

TEST(TerminalSixel, XtermShowsTheExactPictureAfterAWholeReply) {
    if (!haveXterm()) GTEST_SKIP() << "xterm is not installed";
    XServer server;
    if (!server.running()) GTEST_SKIP() << "no X server";

    TempDrive reference;
    copySampleDrive(reference);
    const auto expectedFile = reference.root().parent_path() / (reference.root().filename().string() + "-expected.png");
    const BinaryRun headless = runVrenmess(reference, {.keys = kReply, .screenshot = expectedFile});
    ASSERT_EQ(headless.status, 3) << headless.errors;
    const RgbImage expected = readPng(expectedFile);
    std::filesystem::remove(expectedFile);

    TempDrive drive;
    copySampleDrive(drive);
    const auto work = drive.root().parent_path() / (drive.root().filename().string() + "-xterm");
    std::filesystem::create_directories(work);
    std::ofstream(work / "keys.txt") << kReply;
    std::ofstream(work / "run.sh") << "cd " << shellQuoted(drive.root().string()) << "\n"
                                   << "export VREN_DISPLAY=terminal VREN_DRIVE=" << shellQuoted(drive.root().string())
                                   << " VREN_KEYS=" << shellQuoted((work / "keys.txt").string())
                                   << " VREN_CLOCK=1993-12-24T14:05:09 LANG=C.UTF-8"
                                   // xterm's own cursor, a block over the answer's cell, is no part of the picture.
                                   << " VREN_TERMINAL_CURSOR=off\n"
                                   << "unset VREN_SCREENSHOT VREN_TERMINAL_PICTURES TMUX COLORTERM NO_COLOR LC_ALL\n"
                                   << "exec " << shellQuoted(VRENMESS_BIN) << " '\\GFX\\' 2>"
                                   << shellQuoted((work / "errors.txt").string()) << "\n";
    const pid_t xterm = ::fork();
    if (xterm == 0) {
        ::setenv("DISPLAY", server.display().c_str(), 1);
        const std::string script = (work / "run.sh").string();
        ::execlp("xterm", "xterm", "-ti", "vt340", "-fn", "10x20", "-geometry", "80x25+0+0", "-b", "0", "-bw", "0", "-T",
                 kComposerTitle, "-xrm", "XTerm*allowWindowOps: true", "-e", "sh", script.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // Waits, with a deadline, until the window shows the picture.
    Comparison last{-1, "no xterm window"};
    XServer::Place window;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        window = server.composerWindow();
        if (window.width < kTextColumns || window.height < kTextRows) continue;
        last = compare(server.screenshot(), window, expected);
        if (last.differing == 0) break;
    }
    ::kill(xterm, SIGTERM);
    ::waitpid(xterm, nullptr, 0);
    std::string errors;
    std::getline(std::ifstream(work / "errors.txt"), errors);
    std::filesystem::remove_all(work);
    EXPECT_EQ(last.differing, 0) << last.first << "; window " << window.width << " x " << window.height << "; "
                                 << errors;
    EXPECT_GT(window.width / kTextColumns, 0);
}

}  // namespace
}  // namespace vren::test
