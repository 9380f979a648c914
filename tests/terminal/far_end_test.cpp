// The real vrenmess in a tmux pane, as players far from the host have it:
// an escape sequence cut by a slow line, a lone Escape answered a while
// later, GNU screen without an alternate screen, and the terminal's own
// cursor on the cell where the typing goes (screen readers follow it). The
// sample drive's reply.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "sample_in_tmux.h"
#include "test_helpers.h"

#ifndef VRENMESS_BIN
#define VRENMESS_BIN "vrenmess"
#endif

namespace vren::test {
namespace {

const std::string kQuitQuestion = "Do you wish to quit back to VREN ? (Y or N)";

// The character (not byte) index of `part` in a line of UTF-8; -1 when absent.
int columnOf(const std::string& line, const std::string& part) {
    const std::size_t at = line.find(part);
    if (at == std::string::npos) return -1;
    int column = 0;
    for (std::size_t i = 0; i < at; ++i) column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    return column;
}

struct PaneCell {
    int x = -1;
    int y = -1;
    friend bool operator==(const PaneCell&, const PaneCell&) = default;
};

std::ostream& operator<<(std::ostream& out, const PaneCell& c) { return out << c.x << "," << c.y; }

// Where `part` starts on the pane (0-based, as tmux counts).
PaneCell placeOf(const TmuxPane& pane, const std::string& part) {
    const auto lines = pane.lines();
    for (std::size_t y = 0; y < lines.size(); ++y) {
        if (const int x = columnOf(lines[y], part); x >= 0) return {x, static_cast<int>(y)};
    }
    return {};
}

class FarEndInTmux : public SampleDriveInTmux {
protected:
    // A pane running vrenmess with `environment` added ("TERM=screen"),
    // tmux set with `options`; the run's status is shown after it.
    std::unique_ptr<TmuxPane> start(const std::string& environment = "", const std::string& options = "") {
        const auto script = work / "run.sh";
        std::ofstream(script) << "cd " << shellQuoted(drive.root().string()) << "\n"
                              << "export VREN_DISPLAY=terminal VREN_DRIVE=" << shellQuoted(drive.root().string())
                              << " XDG_STATE_HOME=" << shellQuoted((work / "state").string())
                              << " VREN_CLOCK=1993-12-24T14:05:09 LANG=C.UTF-8\n"
                              << "unset VREN_KEYS VREN_SCREENSHOT LC_ALL LC_CTYPE COLORTERM NO_COLOR STY ESCDELAY\n"
                              << (environment.empty() ? "" : "export " + environment + "\n")
                              << shellQuoted(VRENMESS_BIN) << " '\\GFX\\'\n"
                              << "echo \"status $?\"\nsleep 60\n";
        return std::make_unique<TmuxPane>(work / "socket", 80, 25, script.string(), options);
    }
    // Quits the run and waits for its end, so that nothing is left writing
    // its draft while the test's folders go.
    static void quit(const TmuxPane& pane) {
        pane.sendKeys("Escape");
        ASSERT_TRUE(pane.waitFor(kQuitQuestion)) << pane.screen();
        pane.sendKeys("Y");
        ASSERT_TRUE(pane.waitFor("status 0")) << pane.screen();
    }
    static PaneCell cursorOf(const TmuxPane& pane) {
        return {std::stoi(pane.display("#{cursor_x}")), std::stoi(pane.display("#{cursor_y}"))};
    }
    // Waits up to 5 s for the pane's cursor to show at `cell`.
    static bool cursorComesTo(const TmuxPane& pane, PaneCell cell) {
        for (int tries = 0; tries < 100; ++tries) {
            if (pane.display("#{cursor_flag}") == "1" && cursorOf(pane) == cell) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Line `n` (from 1) of the message in the outgoing record.
    std::string outgoingLine(int n) const {
        const std::string outgoing = readWholeFile(drive.path("VREN/VREN-OUT.DAT"));
        const std::size_t body = outgoing.find("VRENMESS=");
        if (body == std::string::npos) return "<no message>";
        return outgoing.substr(body + 9 + 70 * static_cast<std::size_t>(n - 1), 70);
    }
};

TEST_F(FarEndInTmux, TheTerminalsCursorStandsWhereTheTypingGoes) {
    const auto pane = start();
    ASSERT_TRUE(pane->waitFor("DESMOND")) << pane->screen();
    const PaneCell line1 = placeOf(*pane, "*>MARGOT,");
    ASSERT_GE(line1.y, 0) << pane->screen();
    EXPECT_TRUE(cursorComesTo(*pane, line1)) << "on the first line's first character: " << cursorOf(*pane);
    pane->sendKeys("-l HI");
    ASSERT_TRUE(pane->waitFor("HIMARGOT,")) << pane->screen();
    EXPECT_TRUE(cursorComesTo(*pane, {line1.x + 2, line1.y})) << "behind what was typed: " << cursorOf(*pane);
    pane->sendKeys("Enter");
    EXPECT_TRUE(cursorComesTo(*pane, {line1.x, line1.y + 1})) << "the next line: " << cursorOf(*pane);
    pane->sendKeys("Escape");
    ASSERT_TRUE(pane->waitFor(kQuitQuestion)) << pane->screen();
    const PaneCell asked = placeOf(*pane, kQuitQuestion);
    EXPECT_TRUE(cursorComesTo(*pane, {asked.x + static_cast<int>(kQuitQuestion.size()) + 1, asked.y}))
        << "the question's answer: " << cursorOf(*pane);
    pane->sendKeys("N");
    EXPECT_TRUE(cursorComesTo(*pane, {line1.x, line1.y + 1})) << "back on the line: " << cursorOf(*pane);
    quit(*pane);
}

TEST_F(FarEndInTmux, VrenTerminalCursorOffKeepsItHidden) {
    const auto pane = start("VREN_TERMINAL_CURSOR=off");
    ASSERT_TRUE(pane->waitFor("DESMOND")) << pane->screen();
    pane->sendKeys("-l HI");
    ASSERT_TRUE(pane->waitFor("HIMARGOT,")) << pane->screen();
    EXPECT_EQ(pane->display("#{cursor_flag}"), "0");
    quit(*pane);
}

// Down cut by a slow line 0.4 s after its ESC is still Down: "QQ" lands on
// the second line, and the first one keeps its text.
TEST_F(FarEndInTmux, AnEscapeSequenceCutByASlowLineIsItsKey) {
    const auto pane = start();
    ASSERT_TRUE(pane->waitFor("DESMOND")) << pane->screen();
    pane->sendKeys("-H 1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the slow line itself
    pane->sendKeys("-l '[B'");
    pane->sendKeys("-l QQ");
    ASSERT_TRUE(pane->waitFor("QQ")) << pane->screen();
    pane->sendKeys("F2");
    ASSERT_TRUE(pane->waitFor("Happy with this message to desmond ? (Y or N)")) << pane->screen();
    pane->sendKeys("Y");
    ASSERT_TRUE(pane->waitFor("press any key")) << pane->screen();
    pane->sendKeys("Enter");
    ASSERT_TRUE(pane->waitFor("status 0")) << pane->screen();
    EXPECT_TRUE(outgoingLine(1).starts_with("*>MARGOT,")) << outgoingLine(1);
    EXPECT_TRUE(outgoingLine(2).starts_with("QQ")) << outgoingLine(2);
}

// GNU screen as it comes has no alternate screen (nor has tmux with
// alternate-screen off): a lone Escape, answered Y once its question is up,
// quits, and the prompt comes back on a clean screen.
TEST_F(FarEndInTmux, WithoutAnAlternateScreenNothingOfThePictureStays) {
    const auto pane = start("STY=4242.pts-1.host TERM=screen", "-wg alternate-screen off");
    ASSERT_TRUE(pane->waitFor("DESMOND")) << pane->screen();
    pane->sendKeys("Escape");
    ASSERT_TRUE(pane->waitFor(kQuitQuestion)) << pane->screen();
    pane->sendKeys("Y");
    ASSERT_TRUE(pane->waitFor("status 0")) << pane->screen();
    const std::string after = pane->screen();
    EXPECT_EQ(after.find("\u2580"), std::string::npos) << after;
    EXPECT_EQ(after.find("F7-Subj"), std::string::npos) << after;
    EXPECT_EQ(after.find("DESMOND"), std::string::npos) << after;
    EXPECT_FALSE(drive.exists("VREN/VREN-OUT.DAT")) << "a quit sends nothing";
}

}  // namespace
}  // namespace vren::test
