// Pasting into the composer in a terminal, as a player over SSH or in tmux
// does: the terminal sends the paste bracketed (the composer asked for it),
// and the paste flows into the message lines. The sample reply's own lines
// stay; the outgoing record shows what was sent.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sample_in_tmux.h"

#ifndef VRENMESS_BIN
#define VRENMESS_BIN "vrenmess"
#endif

namespace vren::test {
namespace {

// Drives the composer as a player would: start() first, then the cursor keys and a paste, and
// send() last, since it ends the message and reads what was written.
class PasteInTmux : public SampleDriveInTmux {
protected:
    std::unique_ptr<TmuxPane> start() {
        const auto script = work / "run.sh";
        // The stream is a temporary, so the script is closed and complete before the pane runs it.
        // LC_ALL and LC_CTYPE are unset because they would override LANG and its UTF-8.
        std::ofstream(script) << "cd " << shellQuoted(drive.root().string()) << "\n"
                              << "export VREN_DISPLAY=terminal VREN_DRIVE=" << shellQuoted(drive.root().string())
                              << " XDG_STATE_HOME=" << shellQuoted((work / "state").string()) << " LANG=C.UTF-8\n"
                              << "unset VREN_KEYS VREN_SCREENSHOT LC_ALL LC_CTYPE COLORTERM NO_COLOR\n"
                              << "exec " << shellQuoted(VRENMESS_BIN) << " '\\GFX\\'\n";
        auto pane = std::make_unique<TmuxPane>(work / "socket", 80, 25, script.string());
        // Keys sent before the reply is on the screen could arrive too early, so start() returns
        // after the name has appeared.
        EXPECT_TRUE(pane->waitFor("DESMOND")) << pane->screen();
        return pane;
    }
    void paste(const TmuxPane& pane, const std::string& text) {
        // Closed at the end of the statement, before the pane reads the file; binary mode keeps
        // the line ends and UTF-8 bytes as given.
        std::ofstream(work / "paste.txt", std::ios::binary) << text;
        pane.paste(work / "paste.txt");
    }
    // F2 and Y; the message lines of the record then written.
    std::vector<std::string> send(const TmuxPane& pane) {
        pane.sendKeys("F2");
        EXPECT_TRUE(pane.waitFor("Happy with this message to desmond ? (Y or N)")) << pane.screen();
        pane.sendKeys("Y");
        EXPECT_TRUE(pane.waitFor("press any key")) << pane.screen();
        pane.sendKeys("Enter");
        // The record is written after the last key, so this polls for it: 200 tries of 50 ms,
        // about ten seconds.
        for (int tries = 0; tries < 200 && !outgoingWritten(); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const std::string record = drive.read("VREN/VREN-OUT.DAT");
        const std::size_t from = record.find("VRENMESS=");
        const std::size_t to = record.find(":STOP");
        EXPECT_NE(from, std::string::npos) << record;
        // 9 is the length of "VRENMESS=", so the text starts right behind the equals sign and ends
        // before ":STOP".
        const std::string text = record.substr(from + 9, to - from - 9);
        std::vector<std::string> lines;
        // The lines follow one another without separators, 70 characters each, so they are cut by
        // position; the last piece may be shorter.
        for (std::size_t at = 0; at < text.size(); at += 70) lines.push_back(text.substr(at, 70));
        // Padding to 19 lets the tests index any line up to lines[18].
        lines.resize(19);  // the record leaves out the blank lines at the end
        return lines;
    }
    bool outgoingWritten() const {
        // The file can exist before it is complete, so its size has to reach 1526 bytes as well;
        // the && keeps read() from a file that is not there yet.
        return drive.exists("VREN/VREN-OUT.DAT") && drive.read("VREN/VREN-OUT.DAT").size() >= 1526;
    }
};

// For a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
// empty.
std::string trimmed(const std::string& line) { return line.substr(0, line.find_last_not_of(' ') + 1); }

// Splits at any run of white space, so two texts broken into lines differently still compare
// equal.
std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Below the sample reply's eight lines.
const std::string kToLineTen = "Down Down Down Down Down Down Down Down Down";

TEST_F(PasteInTmux, TwoParagraphsFlowIntoTheLinesWithTheQuotedAndTheBlankLineKept) {
    const std::string first =
        "We crossed the river at dawn and found the north gate open, the guards asleep and the banners of "
        "your house burning in the yard below the ruined mill.";
    // The expected three lines rest on this length: two lines of 70 hold 140 characters, so 150
    // need a third.
    ASSERT_EQ(first.size(), 150u);
    const std::string quoted = "> Or I march on the capital with the full host.";
    const std::string second = "Then march, and bring bread; the winter is long and the roads are bad.";
    const auto pane = start();
    pane->sendKeys(kToLineTen);
    ASSERT_TRUE(pane->waitFor("C 10 L  1")) << pane->screen();
    paste(*pane, first + "\n\n" + quoted + "\n" + second + "\n");
    ASSERT_TRUE(pane->waitFor("C 16 L  1")) << pane->screen();
    const std::vector<std::string> lines = send(*pane);

    EXPECT_EQ(trimmed(lines[7]), "*>DESMOND OF THE EASTERN MARCHES") << "the reply's own lines stay";
    std::string flowed;
    int paragraphEnd = 9;
    for (; paragraphEnd < 19 && !trimmed(lines[paragraphEnd]).empty(); ++paragraphEnd) {
        EXPECT_LE(trimmed(lines[paragraphEnd]).size(), 70u);
        // Trimming took away the blank between the last word of one line and the first of the
        // next; without this one they would join into one word.
        flowed += trimmed(lines[paragraphEnd]) + " ";
    }
    EXPECT_EQ(wordsOf(flowed), wordsOf(first)) << "every word in order, none cut";
    EXPECT_EQ(paragraphEnd, 12) << "150 characters in three lines";
    EXPECT_EQ(trimmed(lines[12]), "") << "the blank line kept";
    EXPECT_EQ(trimmed(lines[13]), quoted) << "the quoted line kept";
    EXPECT_EQ(trimmed(lines[14]), second);
    EXPECT_EQ(trimmed(lines[15]), "");
}

TEST_F(PasteInTmux, APasteThatWouldOverflowLineNineteenStopsThereAndSaysSo) {
    std::string many;
    for (int i = 1; i <= 15; ++i) many += "pasted line " + std::to_string(i) + "\n";
    const auto pane = start();
    pane->sendKeys(kToLineTen);
    ASSERT_TRUE(pane->waitFor("C 10 L  1")) << pane->screen();
    paste(*pane, many);
    ASSERT_TRUE(pane->waitFor("Line 19 is full: 70 characters of the paste left out")) << pane->screen();
    pane->sendKeys("Escape");  // the note goes with any key
    ASSERT_TRUE(pane->waitFor("C 19")) << pane->screen();
    const std::vector<std::string> lines = send(*pane);
    EXPECT_EQ(trimmed(lines[7]), "*>DESMOND OF THE EASTERN MARCHES");
    EXPECT_EQ(trimmed(lines[9]), "pasted line 1");
    EXPECT_EQ(trimmed(lines[18]), "pasted line 10") << "the lines that fit stay";
}

TEST_F(PasteInTmux, RefusedCharactersAreMappedOrLeftOutAndCounted) {
    const auto pane = start();
    pane->sendKeys(kToLineTen);
    ASSERT_TRUE(pane->waitFor("C 10 L  1")) << pane->screen();
    paste(*pane, "\xE2\x80\x9CYour\xE2\x80\x9D caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve\xE2\x80\xA6 note: \"sent\" "
                 "`ok' \xE6\x97\xA5\xE6\x9C\xAC");
    // The count is in characters, not bytes: the colon is one, and the two CJK characters are one
    // each although they take three bytes apiece.
    ASSERT_TRUE(pane->waitFor("3 characters of the paste cannot be typed: left out")) << pane->screen();
    pane->sendKeys("Escape");
    const std::vector<std::string> lines = send(*pane);
    EXPECT_EQ(trimmed(lines[9]), "'Your' cafe - naive... note 'sent' 'ok'")
        << "quotes, dashes, the ellipsis and the accents in their plain form; the colon and two CJK characters left out";
}

}  // namespace
}  // namespace vren::test
