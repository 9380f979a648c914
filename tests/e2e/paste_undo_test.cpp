// A reply written as people write now, run as the game system runs the
// composer: a paste flowed into the lines, slips undone and done again,
// word wrap when asked. The outgoing record says what was sent.
#include <gtest/gtest.h>

#include "reply_fixture.h"
#include "test_helpers.h"

namespace vren::test {
namespace {

class WritingNow : public Reply {
protected:
    void SetUp() override {
        Reply::SetUp();
        handover(Incoming{});
    }
    // The outgoing record a run with `keys` writes (status 0 expected).
    std::string sent(const std::string& keys, std::map<std::string, std::string> environment = {}) {
        std::filesystem::remove(drive.path("VREN/VREN-OUT.DAT"));
        const BinaryRun result = runVrenmess(drive, {.keys = keys, .environment = std::move(environment)});
        EXPECT_EQ(result.status, 0) << keys << "\n" << result.output << result.errors;
        return drive.exists("VREN/VREN-OUT.DAT") ? out() : std::string();
    }
};

// Below the two quoted lines of the incoming message.
const std::string kWritten = "{DOWN}{DOWN}{DOWN}Dear Desmond,{ENTER}the gate is ours.{ENTER}Margot";

TEST_F(WritingNow, AnUndoneSlipSendsTheMessageAsBeforeTheSlip) {
    const std::string asWritten = sent(kWritten + kAccept);
    ASSERT_NE(asWritten.find("Dear Desmond,"), std::string::npos);
    const std::string paste = "{PASTE}One more paragraph, pasted\nin two lines.{/PASTE}";
    const struct {
        const char* name;
        std::string slip;
    } slips[] = {
        {"F5 clears the message", "{F5}"},
        {"F3 on the wrong line", "{UP}{F3}"},
        {"a paste in the wrong place", "{UP}{HOME}" + paste},
    };
    for (const auto& slip : slips) {
        const std::string slipped = sent(kWritten + slip.slip + kAccept);
        EXPECT_NE(slipped, asWritten) << slip.name << ": the slip changes what is sent";
        EXPECT_EQ(sent(kWritten + slip.slip + "{CTRL-Z}" + kAccept), asWritten) << slip.name << ": undone";
        EXPECT_EQ(sent(kWritten + slip.slip + "{CTRL-Z}{CTRL-Y}" + kAccept), slipped) << slip.name << ": done again";
    }
}

// The draft of the unsent message follows an undo: a run that ends after
// F5 and Ctrl+Z keeps the message as before F5.
TEST_F(WritingNow, TheDraftFollowsAnUndo) {
    const TempDrive state;
    const auto draftAfter = [&](const std::string& keys) {
        std::filesystem::remove_all(state.path("vrenmess"));
        const BinaryRun run = runVrenmess(
            drive, {.keys = keys + "{BREAK}",
                    .environment = {{"XDG_STATE_HOME", state.root().string()}, {"VREN_DRAFTS", "on"}}});
        EXPECT_EQ(run.status, 0) << run.errors;
        std::string text;
        if (!std::filesystem::exists(state.path("vrenmess"))) return text;
        for (const auto& entry : std::filesystem::directory_iterator(state.path("vrenmess"))) {
            if (entry.path().extension() != ".live") text += readWholeFile(entry.path());
        }
        return text;
    };
    EXPECT_EQ(draftAfter(kWritten + "{F5}").find("Dear Desmond,"), std::string::npos) << "F5 cleared it";
    const std::string undone = draftAfter(kWritten + "{F5}{CTRL-Z}");
    EXPECT_NE(undone.find("Dear Desmond,"), std::string::npos) << undone;
    EXPECT_NE(undone.find("the gate is ours."), std::string::npos) << undone;
}

TEST_F(WritingNow, WordWrapMovesTheWordTypedAcrossColumnSeventyOnlyWhenAsked) {
    const std::string typed = "{DOWN}{DOWN}{DOWN}The riders crossed the river at dawn; the north gate is ours, at long last.";
    const std::string plain = sent(typed + kAccept);
    const std::string wrapped = sent(typed + kAccept, {{"VREN_WRAP", "on"}});
    EXPECT_NE(plain.find("The riders crossed the river at dawn; the north gate is ours, at long.:STOP"),
              std::string::npos)
        << "the default: each key past column 70 types over the last cell";
    EXPECT_NE(wrapped.find(line70("The riders crossed the river at dawn; the north gate is ours, at long") +
                           "last.:STOP"),
              std::string::npos)
        << "VREN_WRAP=on: " << wrapped;
    EXPECT_EQ(sent(typed + kAccept, {{"VREN_WRAP", "off"}}), plain);
    const BinaryRun refused = runVrenmess(drive, {.keys = kAccept, .environment = {{"VREN_WRAP", "yes"}}});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.errors.find("VREN_WRAP must be on or off"), std::string::npos) << refused.errors;
}

}  // namespace
}  // namespace vren::test
