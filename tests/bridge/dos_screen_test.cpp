// The DOS screen while the composer runs, in dosbox's window on a private X
// server: one line on the cursor's row, the composer's label colour first,
// and once the call is over the screen exactly as it was, the row blank
// again and nothing moved.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <thread>

#include "bridge_fixture.h"
#include "test_helpers.h"
#include "x_server.h"

namespace vren::test {
namespace {

constexpr std::uint32_t kLabelColour = 0xFF55FF;  // colour 13 of the PC palette
constexpr std::uint32_t kTextColour = 0xFFFFFF;   // colour 15
constexpr int kRowHeight = 16;                    // dosbox's text rows of 80 x 25 at 640 x 400

// The first and last screen row holding `colour`; {-1, -1} for none.
std::pair<int, int> rowsWith(const RgbImage& shot, std::uint32_t colour) {
    int first = -1, last = -1;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (shot.pixels[y * shot.width + x] != colour) continue;
            if (first < 0) first = y;
            last = y;
            break;
        }
    }
    return {first, last};
}

// Takes screenshots until `wanted` holds for one, for at most five seconds:
// dosbox draws at its own pace, and nothing announces a drawn frame.
RgbImage shotWhen(XServer& x, const std::function<bool(const RgbImage&)>& wanted) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    RgbImage shot = x.screenshot();
    while (!wanted(shot) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        shot = x.screenshot();
    }
    return shot;
}

// Ends a process at the end of the scope, however the test ends.
struct EndsWithScope {
    pid_t pid;
    ~EndsWithScope() { endProcessGroup(pid); }
};

class DosScreen : public BridgeDrive {
protected:
    void SetUp() override { std::filesystem::copy_file(VREN_DOS_PROGRAM_FILE, drive.path("VRENMESS.EXE")); }
};

TEST_F(DosScreen, OneLineWhileTheComposerRunsAndTheScreenAsItWasAfterwards) {
    // The composer is held by a preloaded flock(); a sanitized program's own
    // flock() comes before it.
    if (kSanitized) GTEST_SKIP() << "the held composer needs a build without sanitizers";
    XServer x(800, 600);
    if (!x.running()) GTEST_SKIP() << "no Xvfb";
    BridgeProcess bridge(drive.root(), heldComposer(kReplyKeys));
    // A connection of the test's own first: Xvfb starts afresh when its last
    // client leaves, and dosbox's SDL opens and closes one before it opens
    // the one it keeps, which would then find the server starting over.
    ASSERT_FALSE(x.screenshot().pixels.empty());
    // After the call the batch file notes it in a file, which shows nothing,
    // and waits for a key without a word, so the screen stays as the call left it.
    const pid_t dosbox = startDosbox(drive.root(), work.root(),
                                     "@echo off\r\necho Before the call\r\nVRENMESS.EXE \\GFX\\\r\n"
                                     "echo>C:\\DONE.TXT\r\npause>NUL\r\n",
                                     x.display());
    const EndsWithScope dosboxEnds{dosbox};
    ASSERT_TRUE(composerReached())
        << "the composer never ran; dosbox on " << x.display() << " said:\n" << readWholeFile(work.path("dosbox.log"));
    const RgbImage during = shotWhen(x, [](const RgbImage& s) { return rowsWith(s, kLabelColour).first >= 0; });
    const auto [labelTop, labelBottom] = rowsWith(during, kLabelColour);
    ASSERT_GE(labelTop, 0) << "no line on the DOS screen while the composer runs";
    EXPECT_LT(labelBottom - labelTop, kRowHeight);
    // The text row of the line: the capitals of its label start two pixel
    // rows below the top of their cell.
    const int rowTop = labelTop - 2;
    const auto onRow = [&](int y) { return y >= rowTop && y < rowTop + kRowHeight; };
    int left = during.width, right = -1;
    for (int y = rowTop; y < rowTop + kRowHeight; ++y) {
        for (int column = 0; column < during.width; ++column) {
            if (during.pixels[y * during.width + column] != kLabelColour) continue;
            left = std::min(left, column);
            right = std::max(right, column);
        }
    }
    int words = 0;  // the words after the label, in the text colour
    for (int y = rowTop; y < rowTop + kRowHeight; ++y) {
        for (int column = right + 1; column < during.width; ++column) {
            words += during.pixels[y * during.width + column] == kTextColour;
        }
    }
    EXPECT_GT(words, 200) << "no words after the label";

    letComposerGo();
    ASSERT_TRUE(waitForChange(drive.root(), [&] { return drive.exists("DONE.TXT"); }));
    const RgbImage after = shotWhen(x, [](const RgbImage& s) { return rowsWith(s, kLabelColour).first < 0; });
    EXPECT_EQ(rowsWith(after, kLabelColour).first, -1) << "the line stayed";
    // The row of the line is blank again (the cursor may blink in its first
    // cell), and every other pixel is as it was.
    int changed = 0, unblank = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int column = 0; column < after.width; ++column) {
            const std::uint32_t now = after.pixels[y * after.width + column];
            if (!onRow(y)) {
                changed += now != during.pixels[y * during.width + column];
            } else if (column >= left + 8 && column < left + 640) {
                unblank += now != 0;
            }
        }
    }
    EXPECT_EQ(unblank, 0) << "the line's row is not blank again";
    EXPECT_EQ(changed, 0) << "the DOS screen moved or changed beside the line's row";
    EXPECT_NE(callLine(bridge).find("status 0"), std::string::npos);
}

}  // namespace
}  // namespace vren::test
