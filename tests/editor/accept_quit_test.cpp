/*
 * Opens the accept and quit questions on a scripted composer and checks what an answer leaves
 * behind: the return value, the output file, the cursor and the pixels of page 0. The fixture
 * paints a picture and copies the page, so a test can tell a restored screen from a cleared one.
 * Keys are queued before a question opens. When the script runs out, KeyScriptEnded is thrown, and
 * the tests use that to stop at a waiting question and read its text.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>

#include "editor/accept_quit.h"
#include "image_fixtures.h"
#include "core/config_file.h"
#include "exchange/outgoing_message.h"
#include "test_composer.h"

namespace vren::test {
namespace {

// The nine leading blanks are part of the text: it is written from column 10, so its first letter
// stands on column 19, where the colour is read.
const std::string kSuccess = "         Succesful message entered, press any key";
const std::string kQuit = "Do you wish to quit back to VREN ? (Y or N)";

class AcceptQuit : public ::testing::Test {
protected:
    void SetUp() override {
        t.tp.drive.write("VREN/VREN-CFG.DAT", configRecordBytes('A', "MARGOT"));
        t.screen().enterGraphicsMode();
        const IndexedPicture picture = patternPicture(640, 350, 2);
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) t.screen().fillBox(x, y, x, y, picture.indices[y * 640 + x]);
        }
        t.c.state.playerNames = {"", "MARGOT", "DeSmOnD Ii"};
        t.c.state.subject = std::string(60, ' ');
        // None of these is a starting value, so an answer that reset the cursor or the scroll
        // offset would show where the tests expect 9, 37 and 3 again.
        t.c.state.cursorRow = 9, t.c.state.cursorColumn = 37, t.c.state.topOffset = 3;
        for (int n = 1; n <= 20; ++n) t.c.buffer.lines[n] = std::string(70, ' ');
        t.c.carriedDate = "01-02-93", t.c.carriedId = "ID";
        before = std::vector<std::uint8_t>(t.screen().page(0).begin(), t.screen().page(0).end());
    }
    bool screenAsBefore() {
        return std::equal(before.begin(), before.end(), t.screen().page(0).begin());
    }
    // The keys typed after the key that opened the dialog: the keyboard is
    // emptied before each question, so that key never answers it.
    void answer(std::string_view keys) { t.tp.typeKeys("{F2}" + std::string(keys)); }
    bool written() { return t.tp.drive.exists("VREN/VREN-OUT.DAT"); }
    // Runs `action` until the key script runs out while a question waits.
    void untilScriptEnds(const std::function<void()>& action) {
        // An action that returns, because the question took an answer or was not asked, fails
        // here. After the throw the screen still shows the question.
        EXPECT_THROW(action(), KeyScriptEnded);
    }
    TestComposer t;
    std::vector<std::uint8_t> before;
};

// The measure before the questions reads the configuration file only to
// look: it makes no file, waits for no lock and never ends the run. Where
// the file cannot be read, the writer's name as the run has it stands in.
class LengthNotice : public AcceptQuit {
protected:
    // A message `over` characters longer than the record, "HELLO" in its body.
    void makeOver(int over) {
        t.c.buffer.lines[1] = "HELLO" + std::string(65, ' ');
        t.c.incomingLines[1].clear();
        // The message is measured with the incoming line empty, then that line is filled until the
        // total is 1500 + over: with a base of 200 and over = 1 it gets 1301 letters, which gives
        // 1501. The base must not exceed 1500 + over, as the subtraction is unsigned and would
        // wrap to a huge length.
        const std::size_t base = outgoingMessageText(t.c, previewPieces(t.c, "M", t.c.state.subject, "MARGOT")).size();
        t.c.incomingLines[1] = std::string(1500 + over - base, 'G');
    }
    std::string notice(std::string_view expected) {
        return textAt(t.screen(), 6, 10, static_cast<int>(expected.size()));
    }
};

const std::string kOneOver = "Message 1 character too long, send it cut ? (Y or N)";

TEST_F(LengthNotice, OneCharacterIsOneCharacter) {
    makeOver(1);
    untilScriptEnds([&] { (void)acceptMessage(t.c); });
    EXPECT_EQ(notice(kOneOver), kOneOver);
}

TEST_F(LengthNotice, TwoAreCharacters) {
    makeOver(2);
    const std::string said = "Message 2 characters too long, send it cut ? (Y or N)";
    untilScriptEnds([&] { (void)acceptMessage(t.c); });
    EXPECT_EQ(notice(said), said);
}

TEST_F(LengthNotice, AMissingConfigurationFileIsNotMade) {
    std::filesystem::remove(t.tp.drive.path("VREN/VREN-CFG.DAT"));
    answer("N");
    EXPECT_EQ(acceptMessage(t.c), Next::goOn);
    EXPECT_FALSE(t.tp.drive.exists("VREN/VREN-CFG.DAT"));
    EXPECT_FALSE(written());
}

#ifndef _WIN32  // a lock of another program, POSIX style
TEST_F(LengthNotice, AHeldConfigurationFileNeitherStopsNorDelaysTheQuestion) {
    makeOver(1);
    // flock ties a lock to the open file description, so this descriptor conflicts with a lock
    // taken through another open of the file, even in the same process. LOCK_NB turns a failed
    // lock into an assertion instead of a hang.
    const int other = ::open(t.tp.drive.path("VREN/VREN-CFG.DAT").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const auto started = std::chrono::steady_clock::now();
    untilScriptEnds([&] { (void)acceptMessage(t.c); });
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    ::close(other);
    // The writer's name is part of the measured text, so a count of exactly one shows that a name
    // as long as MARGOT was used.
    EXPECT_EQ(notice(kOneOver), kOneOver) << "measured with MARGOT";
}
#endif

TEST_F(AcceptQuit, TheAcceptQuestionNamesTheAddresseeInSmallLetters) {
    untilScriptEnds([&] { (void)acceptMessage(t.c); });
    const std::string question = "Happy with this message to desmond ii ? (Y or N)";
    EXPECT_EQ(textAt(t.screen(), 6, 10, static_cast<int>(question.size())), question);
    EXPECT_EQ(textColourAt(t.screen(), 6, 10), 14);
    EXPECT_EQ(t.c.state.playerNames[2], "DeSmOnD Ii") << "the name itself is kept";
}

TEST_F(AcceptQuit, YesShowsTheSuccessMessageBeforeTheMessageIsWritten) {
    answer("y");
    // The script holds one answer, so the run stops at the wait for any key; the file must not
    // exist until that key comes.
    untilScriptEnds([&] { (void)acceptMessage(t.c); });
    EXPECT_EQ(textAt(t.screen(), 6, 10, static_cast<int>(kSuccess.size())), kSuccess);
    EXPECT_EQ(textColourAt(t.screen(), 6, 19), 14);
    EXPECT_FALSE(written());
}

TEST_F(AcceptQuit, YesAndAnyKeyWriteTheMessageClearTheScreenAndEndTheRun) {
    answer("Y{F9}");
    expectRunEnded([&] { return acceptMessage(t.c) == Next::end; });
    const std::string out = t.tp.drive.read("VREN/VREN-OUT.DAT");
    // 1500 characters of message text, the addressee padded to 25 and one more letter make 1526.
    ASSERT_EQ(out.size(), 1526u);
    EXPECT_TRUE(out.starts_with(":"));
    EXPECT_NE(out.find(":01-02-93:ID:0:M:MESS=1:MARGOT:DeSmOnD Ii:"), std::string::npos) << out.substr(0, 80);
    EXPECT_EQ(out.substr(1500), "DeSmOnD Ii" + std::string(15, ' ') + "M");
    EXPECT_EQ(std::count(t.screen().page(0).begin(), t.screen().page(0).end(), 0), 640 * 350) << "cleared";
}

TEST_F(AcceptQuit, AnyAnswerButYesReturnsWithEverythingAsBefore) {
    for (const char* key : {"N", "n", "X", " ", "{ENTER}", "{ESC}", "{F2}", "{UP}"}) {
        answer(key);
        EXPECT_EQ(acceptMessage(t.c), Next::goOn);
        EXPECT_FALSE(written()) << key;
        EXPECT_TRUE(screenAsBefore()) << key;
        EXPECT_EQ(t.c.state.cursorRow, 9) << key;
        EXPECT_EQ(t.c.state.cursorColumn, 37) << key;
        EXPECT_EQ(t.c.state.topOffset, 3) << key;
    }
}

TEST_F(AcceptQuit, AConfirmedQuitWritesNothingAndLeavesTheScreen) {
    for (const char* key : {"Y", "y"}) {
        answer(key);
        expectRunEnded([&] { return confirmQuit(t.c) == Next::end; });
        EXPECT_FALSE(written()) << key;
        EXPECT_TRUE(screenAsBefore()) << key << ": not cleared";
    }
}

TEST_F(AcceptQuit, NoReturnsToTheEditor) {
    for (const char* key : {"N", "n"}) {
        answer(key);
        EXPECT_EQ(confirmQuit(t.c), Next::goOn);
        EXPECT_TRUE(screenAsBefore()) << key;
        EXPECT_EQ(t.c.state.cursorColumn, 37) << key;
    }
}

TEST_F(AcceptQuit, AnyOtherKeyAsksTheQuitQuestionAgain) {
    // Behind the F2 that answer() puts first, three keys reach the question and none settles it;
    // the second F2 counts as an answer here.
    answer("X{F2}{ENTER}");
    untilScriptEnds([&] { (void)confirmQuit(t.c); });  // still asking after three other keys
    EXPECT_EQ(textAt(t.screen(), 6, 10, static_cast<int>(kQuit.size())), kQuit);
    EXPECT_EQ(textColourAt(t.screen(), 6, 10), 14);

    answer("X{UP}N");
    EXPECT_EQ(confirmQuit(t.c), Next::goOn);
    answer("{ESC}Y");
    expectRunEnded([&] { return confirmQuit(t.c) == Next::end; });
    EXPECT_FALSE(written());
}

}  // namespace
}  // namespace vren::test
