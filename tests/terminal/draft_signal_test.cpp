// The unsent message in a terminal, as a player loses it: the tmux session
// killed (the terminal hangs up), SIGTERM, SIGKILL and Ctrl-C, each after a
// line left with Enter and the next one half typed. Then the next start on
// the same drive and hand-over asks, Y restores, and F2 sends exactly what
// was typed. The sample drive's reply; a state folder of the test's own.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>

#include "sample_in_tmux.h"
#include "test_helpers.h"

#ifndef VRENMESS_BIN
#define VRENMESS_BIN "vrenmess"
#endif

namespace vren::test {
namespace {

const std::string kQuestion = "Restore your message to DESMOND of 14.05 ? (Y or N)";

std::map<std::string, std::string> filesBelow(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files[std::filesystem::relative(entry.path(), root).string()] = readWholeFile(entry.path());
    }
    return files;
}

class DraftInTmux : public SampleDriveInTmux {
protected:
    // The composer in a pane of its own. The shell around it ignores a
    // hang-up, so that it lives to write the composer's status; the composer
    // gets the signal's default back and handles it itself. The shell then
    // waits by reading the terminal, which ends when the terminal goes, so
    // nothing outlives the pane (a wait of its own would, the hang-up being
    // ignored).
    std::unique_ptr<TmuxPane> start(const std::string& name) {
        const auto script = work / (name + ".sh");
        std::ofstream(script) << "cd " << shellQuoted(drive.root().string()) << "\n"
                              << "export VREN_DISPLAY=terminal VREN_DRIVE=" << shellQuoted(drive.root().string())
                              << " XDG_STATE_HOME=" << shellQuoted(state.root().string())
                              << " VREN_CLOCK=1993-12-24T14:05:09 LANG=C.UTF-8\n"
                              << "unset VREN_KEYS VREN_SCREENSHOT LC_ALL LC_CTYPE NO_COLOR\n"
                              << "trap '' HUP\n"
                              << "env --default-signal=HUP sh -c 'echo $$ > \"$0\"; exec \"$1\" \"$2\"' "
                              << shellQuoted(file(name, "pid").string()) << " " << shellQuoted(VRENMESS_BIN)
                              << " '\\GFX\\' 2>" << shellQuoted(file(name, "errors").string()) << "\n"
                              << "echo $? > " << shellQuoted(file(name, "status").string()) << "\n"
                              << "echo \"status $(cat " << shellQuoted(file(name, "status").string()) << ")\"\n"
                              << "read -r line\n";
        return std::make_unique<TmuxPane>(work / (name + ".socket"), 80, 25, script.string());
    }
    std::filesystem::path file(const std::string& name, const std::string& kind) const {
        return work / (name + "." + kind);
    }
    // Waits up to 10 seconds for the composer's status.
    int statusOf(const std::string& name) const {
        for (int tries = 0; tries < 200; ++tries) {
            const std::string text = readWholeFile(file(name, "status"));
            if (!text.empty() && text.back() == '\n') return std::stoi(text);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    pid_t pidOf(const std::string& name) const {
        pid_t pid = 0;
        std::ifstream(file(name, "pid")) >> pid;
        return pid;
    }
    // "Hello", Enter, and "wor" on the next line, each seen on the screen.
    void typeALineAndAHalf(const TmuxPane& pane) {
        ASSERT_TRUE(pane.waitFor("F7-Subj")) << pane.screen();
        pane.sendKeys("-l Hello");
        ASSERT_TRUE(pane.waitFor("Hello")) << pane.screen();
        pane.sendKeys("Enter");
        pane.sendKeys("-l wor");
        ASSERT_TRUE(pane.waitFor("wor")) << pane.screen();
        ASSERT_TRUE(pane.waitFor("C  2 L  4")) << "the keys are taken\n" << pane.screen();
    }
    // The one draft file (besides the session locks); empty when there is none.
    std::filesystem::path draftFile() const {
        const auto folder = state.root() / "vrenmess";
        if (!std::filesystem::exists(folder)) return {};
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".txt") return entry.path();
        }
        return {};
    }
    // A headless run beside the terminal's, on the same drive and state folder.
    BinaryRun headless(const std::string& keys) const {
        return runVrenmess(drive, {.keys = keys, .environment = {{"XDG_STATE_HOME", state.root().string()},
                                                                 {"VREN_DRAFTS", "on"}}});
    }
    std::string draft() const { return draftFile().empty() ? std::string() : readWholeFile(draftFile()); }

    TempDrive state;
};

constexpr const char* kHalfLine = "\nline 2 = 0 wor ";
constexpr const char* kFirstLine = "\nline 1 = 0 HelloGOT,";  // "Hello" over "*>MARGOT,"

TEST_F(DraftInTmux, AHangUpKeepsTheLineBeingTypedAndSaysWhere) {
    {
        const auto pane = start("hangup");
        typeALineAndAHalf(*pane);
    }  // the tmux server goes, and the terminal with it
    EXPECT_EQ(statusOf("hangup"), 129);
    EXPECT_NE(draft().find(kHalfLine), std::string::npos) << draft();
    EXPECT_EQ(readWholeFile(file("hangup", "errors")),
              "vrenmess: hang-up: the unsent message is kept in " + draftFile().string() + "\n");
}

TEST_F(DraftInTmux, SigtermKeepsTheLineBeingTypedAndTheNextStartRestoresIt) {
    TempDrive oneGo;
    copySampleDrive(oneGo);
    const BinaryRun whole = runVrenmess(oneGo, {.keys = "Hello{ENTER}world{F2}Y{ENTER}"});
    ASSERT_EQ(whole.status, 0) << whole.errors;
    const auto before = filesBelow(drive.root());

    const auto pane = start("term");
    typeALineAndAHalf(*pane);
    ASSERT_EQ(::kill(pidOf("term"), SIGTERM), 0);
    EXPECT_EQ(statusOf("term"), 143);
    EXPECT_TRUE(pane->waitFor("status 143")) << "the terminal is given back\n" << pane->screen();
    EXPECT_NE(draft().find(kFirstLine), std::string::npos) << draft();
    EXPECT_NE(draft().find(kHalfLine), std::string::npos) << draft();
    EXPECT_EQ(readWholeFile(file("term", "errors")),
              "vrenmess: terminated: the unsent message is kept in " + draftFile().string() + "\n");
    EXPECT_EQ(filesBelow(drive.root()), before) << "the drive is as the run found it";

    const auto again = start("again");
    ASSERT_TRUE(again->waitFor(kQuestion)) << again->screen();
    again->sendKeys("y");
    ASSERT_TRUE(again->waitFor("C  2 L  4")) << "the cursor where it was\n" << again->screen();
    EXPECT_NE(again->screen().find("wor"), std::string::npos) << again->screen();
    again->sendKeys("-l ld");
    ASSERT_TRUE(again->waitFor("world")) << again->screen();
    again->sendKeys("F2");
    ASSERT_TRUE(again->waitFor("Happy with this message")) << again->screen();
    again->sendKeys("y");
    ASSERT_TRUE(again->waitFor("press any key")) << again->screen();
    again->sendKeys("Enter");
    EXPECT_EQ(statusOf("again"), 0) << readWholeFile(file("again", "errors"));
    EXPECT_EQ(drive.read("VREN/VREN-OUT.DAT"), oneGo.read("VREN/VREN-OUT.DAT")) << "exactly what was typed";
    auto after = filesBelow(drive.root());
    after.erase("VREN/VREN-OUT.DAT");
    EXPECT_EQ(after, before) << "nothing else on the drive changed";
    EXPECT_TRUE(draftFile().empty()) << "sent: no draft left";
}

TEST_F(DraftInTmux, SigkillKeepsTheLinesUpToTheLastEnter) {
    const auto pane = start("kill");
    typeALineAndAHalf(*pane);
    ASSERT_EQ(::kill(pidOf("kill"), SIGKILL), 0);
    EXPECT_EQ(statusOf("kill"), 128 + SIGKILL);
    EXPECT_NE(draft().find(kFirstLine), std::string::npos) << draft();
    EXPECT_EQ(draft().find("wor"), std::string::npos) << "the half line was never left\n" << draft();
}

// Two sessions at once on one drive and hand-over: the second is not
// offered the live session's draft and keeps its own beside it; once the
// first is killed, a later start is offered what it had typed.
TEST_F(DraftInTmux, ALiveSessionsDraftIsNobodyElsesUntilItEnds) {
    const auto pane = start("live");
    typeALineAndAHalf(*pane);
    const std::filesystem::path live = draftFile();
    ASSERT_FALSE(live.empty()) << "the line left with Enter is written";
    const std::string typed = draft();

    const auto shot = work / "second.png";
    const BinaryRun second = headless("{SHOT " + shot.string() + "}Bye{ENTER}{SHOT " + (work / "kept.png").string() +
                                      "}{F6}Y");
    EXPECT_EQ(second.status, 0) << second.errors;
    EXPECT_NE(textAt(screenFromShot(shot), 6, 10, 7), "Restore") << "not offered the live session's text";
    EXPECT_EQ(readWholeFile(live), typed) << "the live session's draft is as it wrote it";
    EXPECT_EQ(draftFile(), live) << "the second's own draft went with its quit, the first's stays";

    ASSERT_EQ(::kill(pidOf("live"), SIGKILL), 0);
    EXPECT_EQ(statusOf("live"), 128 + SIGKILL);
    const BinaryRun later = headless("{SHOT " + shot.string() + "}Y{SHOT " + (work / "restored.png").string() + "}");
    EXPECT_EQ(later.status, 3) << later.errors;
    const Screen asked = screenFromShot(shot);
    EXPECT_EQ(textAt(asked, 6, 10, static_cast<int>(kQuestion.size())), kQuestion);
    EXPECT_EQ(textAt(screenFromShot(work / "restored.png"), 4, 6, 9), "HelloGOT,") << "what the killed one typed";
}

TEST_F(DraftInTmux, CtrlCIsCtrlBreakAndKeepsTheDraft) {
    const auto pane = start("break");
    typeALineAndAHalf(*pane);
    pane->sendKeys("C-c");
    EXPECT_EQ(statusOf("break"), 0);
    EXPECT_TRUE(pane->waitFor("*Break*")) << pane->screen();
    EXPECT_NE(draft().find(kHalfLine), std::string::npos) << draft();
    EXPECT_EQ(readWholeFile(file("break", "errors")), "") << "Ctrl-Break says nothing more";
}

}  // namespace
}  // namespace vren::test
