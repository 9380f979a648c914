// The real vrenmess with VREN_DISPLAY=terminal: refused without a terminal,
// and in a tmux pane what the pane shows, the keys typed into it, and the
// terminal the run leaves behind. The drive's backdrop is four bands of one
// colour each; the font file is missing, so the run stops with a failure and
// waits for a key.
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "image_fixtures.h"
#include "sample_in_tmux.h"
#include "tmux_pane.h"
#include "run_binary.h"
#include "test_platform.h"

#ifndef VRENMESS_BIN
#define VRENMESS_BIN "vrenmess"
#endif

namespace vren::test {
namespace {

// The band colours: blue, light red, brown, white.
constexpr std::uint8_t kBandColours[] = {1, 12, 6, 15};
// The heights add up to 350, which is 14 picture rows for each of 25 text rows. The edge at 91 is
// the middle of text row 7 (84 to 98). The one at 271 is inside the upper half of row 20 (266 to
// 280), which still counts as brown. The one at 181 is a single row short of the end of text row
// 13, which therefore stays one colour.
constexpr int kBandRows[] = {91, 90, 90, 79};

// Ends before the address itself, so the tests compare the start of the line and do not depend on
// its value.
const std::string kFailureStart = "File not found in line No line number in module VRENMESS at address ";
const std::string kHitAnyKey = "Hit any key to return to system";
constexpr std::chrono::milliseconds kTypeAheadDropped{700};
// A full row of 80 upper half blocks: the foreground paints the upper half of a cell and the
// background the lower, so one character shows two colours.
const std::string kHalfBlocks = [] {
    std::string row;
    for (int i = 0; i < 80; ++i) row += "\u2580";
    return row;
}();

using Pen = std::pair<std::string, std::string>;  // foreground and background parameters

// The colours of every character of a capture with colour sequences, line by
// line. tmux sends only what changes from one character to the next, across
// lines too, so the colours are followed through the whole capture.
std::vector<std::vector<Pen>> characterColours(const std::string& capture) {
    std::vector<std::vector<Pen>> lines(1);
    // 39 and 49 are the default foreground and background, the state before the first sequence.
    // The pen lives outside the loop and a line end does not reset it.
    Pen pen{"39", "49"};
    for (std::size_t at = 0; at < capture.size();) {
        if (capture[at] == '\n') {
            lines.emplace_back(), ++at;
        } else if (capture[at] == '\x1b') {
            // Takes it that each sequence is ESC [ parameters m: at + 2 skips the first two bytes,
            // and what stands before the m is split at the semicolons, so ESC [34;101m gives "34"
            // and "101".
            const std::size_t end = capture.find('m', at);
            std::vector<std::string> codes;
            std::istringstream parameters(capture.substr(at + 2, end - at - 2));
            for (std::string code; std::getline(parameters, code, ';');) codes.push_back(code);
            for (std::size_t i = 0; i < codes.size(); ++i) {
                const int n = std::stoi(codes[i].empty() ? "0" : codes[i]);
                std::string rgb;
                // A 24-bit colour takes five parameters, as in 38;2;0;0;170. The index jumps over
                // the last four, or the zeros among them would be read as resets of the pen.
                if ((n == 38 || n == 48) && i + 4 < codes.size()) {
                    rgb = "2;" + codes[i + 2] + ";" + codes[i + 3] + ";" + codes[i + 4], i += 4;
                }
                if (n == 0) pen = {"39", "49"};
                if (n == 38) pen.first = "38;" + rgb;
                if (n == 48) pen.second = "48;" + rgb;
                // 30 to 37 and 90 to 97 are the normal and bright foregrounds; the next line does
                // the same for the backgrounds, 40 to 47 and 100 to 107. The code is kept as text
                // for comparing. Other attributes, such as reverse video, leave the pen alone.
                if ((n >= 30 && n <= 37) || n == 39 || (n >= 90 && n <= 97)) pen.first = codes[i];
                if ((n >= 40 && n <= 47) || n == 49 || (n >= 100 && n <= 107)) pen.second = codes[i];
            }
            at = end + 1;
        } else {
            lines.back().push_back(pen);
            // Steps over the continuation bytes of UTF-8, so a half block of three bytes adds one
            // pen and not three. The body runs before the test, so at least one byte is passed
            // each time.
            do ++at;
            while (at < capture.size() && (static_cast<unsigned char>(capture[at]) & 0xC0) == 0x80);
        }
    }
    return lines;
}

// Each test gets its own drive, prepared to make the run fail, and a directory beside it for what
// the panes need.
class TerminalInTmux : public testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves SetUp here, before work has a value; TearDown still runs, which is why
        // it checks for an empty path.
        if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
        writeBackdropAndFont(drive);
        for (int band = 0; band < 4; ++band) {
            // Written after writeBackdropAndFont, so that the bands replace any picture of the
            // same name; band 0 becomes COMPOSER.001.
            drive.write("GFX/COMPOSER.00" + std::to_string(band + 1),
                        imageFile(solidPicture(640, kBandRows[band], kBandColours[band])));
        }
        // Taking the font away brings about the failure whose screen these tests read.
        std::filesystem::remove(drive.path("VREN/CHARS.SET"));
        // A sibling of the drive, so that scripts and sockets do not appear among the files of the
        // drive itself; its name comes from the drive's, which keeps two drives apart.
        work = drive.root().parent_path() / (drive.root().filename().string() + "-tmux");
        std::filesystem::create_directories(work);
    }
    void TearDown() override {
        if (!work.empty()) std::filesystem::remove_all(work);
    }

    // A pane that runs vrenmess on the drive, then reports its exit status and
    // whether the terminal reads lines and echoes again, and stays open.
    std::unique_ptr<TmuxPane> start(const std::string& name, int columns, int rows, const std::string& colorterm = "") {
        // The name marks the script, the pid file and the socket, so panes that are open together
        // in one test need different names.
        const auto script = work / (name + ".sh");
        // The inner sh writes its own process number and then becomes vrenmess through exec, which
        // keeps the number, so the pid file names the program itself. The outer shell lives on to
        // print the exit status. It then prints the icanon and echo settings, one to a line and
        // with a minus in front when off. The sleep keeps the pane open to be read.
        std::ofstream(script) << "cd " << shellQuoted(drive.root().string()) << "\n"
                              << "export VREN_DISPLAY=terminal VREN_DRIVE=" << shellQuoted(drive.root().string()) << "\n"
                              << "unset VREN_KEYS VREN_SCREENSHOT LC_ALL LC_CTYPE TERM_PROGRAM NO_COLOR\n"
                              << "export LANG=C.UTF-8\n"
                              << (colorterm.empty() ? "unset COLORTERM" : "export COLORTERM=" + colorterm) << "\n"
                              << "sh -c 'echo $$ > \"$0\"; exec \"$1\" \"$2\"' " << shellQuoted((work / (name + ".pid")).string())
                              << " " << shellQuoted(VRENMESS_BIN) << " '\\GFX\\'\n"
                              << "echo \"status $?\"\n"
                              << "stty -a | tr ' ;' '\\n\\n' | grep -xE -- '-?(icanon|echo)'\n"
                              << "sleep 60\n";
        return std::make_unique<TmuxPane>(work / (name + ".socket"), columns, rows, script.string());
    }

    // The failure shows "Hit any key" and then drops keys typed ahead for one
    // poll before it waits: a key is sent only after that.
    static bool awaitKeyWait(const TmuxPane& pane) {
        if (!pane.waitFor(kHitAnyKey)) return false;
        std::this_thread::sleep_for(kTypeAheadDropped);
        return true;
    }

    // Gives 0 when the file is missing or holds no number, so the caller has to check the result
    // before sending a signal to it.
    pid_t pidOf(const std::string& name) const {
        pid_t pid = 0;
        std::ifstream(work / (name + ".pid")) >> pid;
        return pid;
    }

    TempDrive drive;
    std::filesystem::path work;
};

// Runs vrenmess in a session of its own, without a controlling terminal, with
// standard input from /dev/null and both outputs in files.
TEST(TerminalRun, WithoutATerminalTheRunIsRefused) {
    TempDrive drive;
    writeBackdropAndFont(drive);
    // Lies outside the drive, so the test removes it by hand; the name is taken from the drive's
    // so that it is distinct for each.
    const auto errors = drive.root().parent_path() / (drive.root().filename().string() + "-errors.txt");
    // This is the whole environment of the child, so nothing from the shell that runs the tests,
    // such as TERM, can influence the refusal.
    const std::string environment[] = {"VREN_DISPLAY=terminal", "VREN_DRIVE=" + drive.root().string(),
                                       "PATH=/usr/bin:/bin"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        // Opened for reading and writing, because the one descriptor serves as both standard input
        // and standard output.
        const int none = ::open("/dev/null", O_RDWR);
        const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(none, 0), ::dup2(none, 1), ::dup2(errorFile, 2);
        ::alarm(30);
        // The pointers refer to the strings in environment, which outlive the call to execve; the
        // list has to end in a null pointer.
        std::vector<char*> envp;
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(VRENMESS_BIN), const_cast<char*>("\\GFX\\"), nullptr};
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string message;
    // Reads the first line alone: the reason has to come before anything else on standard error.
    std::getline(std::ifstream(errors), message);
    std::filesystem::remove(errors);
    // The alarm set in the child survives execve, so a run that hangs is ended by a signal after
    // 30 seconds and WIFEXITED is false. A failed execve gives 127, which does not pass for a
    // refusal either.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_TRUE(message.starts_with("vrenmess: the terminal display needs a terminal: ")) << message;
    EXPECT_FALSE(drive.exists("VREN/VREN-IN.DAT")) << "nothing of the run happened";
}

// The pens expected in three places for one setting of COLORTERM; an empty colorterm makes the
// script unset the variable.
struct ColourCase {
    const char* name;
    const char* colorterm;
    Pen row2;   // band 1 only: blue (row 1, above the failure line)
    Pen row7;   // blue over light red
    Pen row20;  // brown over white
};

TEST_F(TerminalInTmux, TheFailureScreenAndTheTerminalLeftBehind) {
    // The PC and the terminal number their colours differently: blue is 1 on the PC and 4 in the
    // terminal, hence 34 and 44. Light red, 12, is the bright form of red, so as a background it
    // becomes 101. Brown, 6, turns into 33 and white, 15, into 107. With truecolor the same
    // colours appear as red, green and blue values.
    const ColourCase cases[] = {
        {"16 colours", "", {"34", "44"}, {"34", "101"}, {"33", "107"}},
        {"24-bit colours", "truecolor", {"38;2;0;0;170", "48;2;0;0;170"}, {"38;2;0;0;170", "48;2;255;85;85"},
         {"38;2;170;85;0", "48;2;255;255;255"}},
    };
    for (const ColourCase& k : cases) {
        const auto pane = start(std::string("colours-") + k.colorterm, 80, 25, k.colorterm);
        // Has to come before the key below, which might otherwise be dropped as typed ahead.
        ASSERT_TRUE(awaitKeyWait(*pane)) << k.name << "\n" << pane->screen();
        const auto text = pane->lines();
        ASSERT_GE(text.size(), 25u) << k.name;
        // The cursor stood in column 1 of row 1: the failure line starts a new line.
        EXPECT_TRUE(text[1].starts_with(kFailureStart)) << k.name << ": " << text[1];
        EXPECT_TRUE(text[3].starts_with(kHitAnyKey)) << k.name << ": " << text[3];
        EXPECT_EQ(text[0], "") << k.name << ": a picture cell of one colour is a blank";
        EXPECT_EQ(text[2], "") << k.name;
        EXPECT_EQ(text[6], kHalfBlocks) << k.name << ": text row 7 holds the first band's edge";
        EXPECT_EQ(text[12], "") << k.name;
        EXPECT_EQ(text[19], kHalfBlocks) << k.name << ": text row 20 holds the last band's edge";
        const auto colours = characterColours(pane->colouredScreen());
        ASSERT_GE(colours.size(), 25u) << k.name;
        // The indexes count from 0, so 0, 6 and 19 are text rows 1, 7 and 20. Row 1 can stand for
        // the first band because no text was written there.
        for (const auto& [row, pen] : {std::pair{0, k.row2}, std::pair{6, k.row7}, std::pair{19, k.row20}}) {
            // Compares with exactly 80 pens, so a row that is too short fails as well as one with
            // a wrong colour.
            EXPECT_EQ(colours[row], std::vector<Pen>(80, pen)) << k.name << ", row " << row + 1;
        }
        EXPECT_EQ(pane->display("#{alternate_on} #{cursor_flag}"), "1 0") << k.name << ": screen of its own, no cursor";

        // "status 255" is printed by the script after vrenmess has ended, so from here on the pane
        // shows what the run left behind.
        ASSERT_TRUE(pane->pressUntil("Up", "status 255")) << k.name << "\n" << pane->screen();
        const std::string after = pane->screen();
        EXPECT_EQ(occurrences(after, kFailureStart), 1) << k.name << ": the failure line stays in view, once\n"
                                                        << after;
        EXPECT_EQ(occurrences(after, "vrenmess: \\VREN\\CHARS.SET ("), 1) << k.name << ": standard error's line\n"
                                                                       << after;
        EXPECT_EQ(occurrences(after, kHitAnyKey), 0) << k.name << ": no prompt that nothing answers\n" << after;
        // The line break in front matters: a setting that is still off prints as "-icanon" or
        // "-echo" and does not match.
        EXPECT_NE(after.find("\nicanon\necho\n"), std::string::npos) << k.name << ": line mode and echo\n" << after;
        EXPECT_EQ(pane->display("#{alternate_on} #{cursor_flag}"), "0 1") << k.name;
    }
}

TEST_F(TerminalInTmux, EachKindOfKeyEndsTheWait) {
    // The keys are in the notation of tmux; -l sends the text literally, here the two bytes of one
    // UTF-8 character. Ctrl-C is among them because it has to end the wait with the same status as
    // the others, not kill the program by a signal.
    const struct {
        const char* name;
        const char* keys;
    } cases[] = {
        {"Escape alone", "Escape"}, {"F1", "F1"}, {"Ctrl-C", "C-c"},
        {"a letter", "x"},          {"a UTF-8 character", "-l \xC3\xA9"}, {"Alt+letter", "M-a"},
    };
    std::vector<std::unique_ptr<TmuxPane>> panes;
    // All panes are started before any is waited for, so the runs load side by side and share the
    // one pause below.
    for (std::size_t i = 0; i < std::size(cases); ++i) panes.push_back(start("key" + std::to_string(i), 80, 25));
    for (std::size_t i = 0; i < panes.size(); ++i) {
        ASSERT_TRUE(panes[i]->waitFor(kHitAnyKey)) << cases[i].name << "\n" << panes[i]->screen();
    }
    std::this_thread::sleep_for(kTypeAheadDropped);
    for (std::size_t i = 0; i < panes.size(); ++i) {
        // Expected, not asserted, so that one key that fails does not hide the result of the rest.
        EXPECT_TRUE(panes[i]->pressUntil(cases[i].keys, "status 255")) << cases[i].name << "\n" << panes[i]->screen();
    }
}

TEST_F(TerminalInTmux, ASmallTerminalSaysWhatItNeedsUntilItIsLargeEnough) {
    const auto pane = start("small", 60, 20);
    // Row 25 of the failure screen holds picture alone: 80 x 24 would do.
    ASSERT_TRUE(pane->waitFor("vrenmess needs a terminal of 80 x 24 (this one is 60 x 20)")) << pane->screen();
    auto text = pane->lines();
    ASSERT_EQ(text.size(), 20u);
    // "at" ends in column 59 and column 60 is the blank before the address, so the text breaks off
    // there without running on into the next row.
    EXPECT_EQ(text[1], "File not found in line No line number in module VRENMESS at") << "cut at the right edge";
    EXPECT_EQ(text[18], "") << "the grid fills the rows above the message";

    // The long notice has 58 characters, which fit into 60 columns but not into 40; the short one
    // has 30.
    pane->resize(40, 12);
    ASSERT_TRUE(pane->waitFor("needs 80 x 24, this is 40 x 12")) << "a shorter notice\n" << pane->screen();
    // Index 11 is the last of the twelve rows: the notice sits at the bottom, as it did in the
    // larger pane.
    EXPECT_EQ(pane->lines().at(11), "needs 80 x 24, this is 40 x 12");

    pane->resize(80, 24);
    ASSERT_TRUE(pane->waitFor(kFailureStart)) << pane->screen();
    // At exactly 80 x 24 the size is enough, so neither form of the notice may be left on the
    // screen.
    EXPECT_EQ(pane->screen().find("needs"), std::string::npos) << pane->screen();

    pane->resize(80, 25);
    ASSERT_TRUE(pane->waitFor(kFailureStart)) << pane->screen();
    text = pane->lines();
    ASSERT_EQ(text.size(), 25u);
    // With 25 rows none is left out, and the last band's edge is in text row 20 as on the full
    // failure screen.
    EXPECT_EQ(text[19], kHalfBlocks);
    EXPECT_EQ(pane->screen().find("needs a terminal"), std::string::npos) << pane->screen();
    // Ends the key wait, so that no composer is left waiting when the pane goes.
    EXPECT_TRUE(pane->pressUntil("x", "status 255")) << pane->screen();
}

TEST_F(TerminalInTmux, SigtermGivesTheTerminalBack) {
    const auto pane = start("sigterm", 80, 25);
    ASSERT_TRUE(pane->waitFor(kHitAnyKey)) << pane->screen();
    const pid_t pid = pidOf("sigterm");
    // A pid of 0 would make kill signal the whole process group of the test, so this has to stop
    // the test first.
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    // The shell reports a death by signal as 128 plus its number, and SIGTERM is 15. So the
    // program still ends by the signal, after it has restored the terminal.
    ASSERT_TRUE(pane->waitFor("status 143")) << pane->screen();
    EXPECT_NE(pane->screen().find("\nicanon\necho\n"), std::string::npos) << pane->screen();
    EXPECT_EQ(pane->display("#{alternate_on} #{cursor_flag}"), "0 1");
}

// The sample drive in a terminal: everything a player reads in the window is
// there as characters, the bitmap-font subject and names included.
class SampleInTmux : public SampleDriveInTmux {
protected:
    // A pane of `columns` x `rows` running vrenmess with `keys` typed first.
    // `environment` is added to it ("NO_COLOR=1").
    std::unique_ptr<TmuxPane> start(const std::string& keys, int columns = 80, int rows = 25,
                                    const std::string& environment = "") {
        // Written even when keys is empty, since the script names the file in VREN_KEYS in any
        // case.
        std::ofstream(work / "keys.txt") << keys;
        const auto script = work / "run.sh";
        // The added environment comes after the unset line, or NO_COLOR=1 would be removed again.
        // Because of exec no shell is left behind the program, so unlike in TerminalInTmux nothing
        // reports its exit status.
        std::ofstream(script) << "cd " << shellQuoted(drive.root().string()) << "\n"
                              << "export VREN_DISPLAY=terminal VREN_DRIVE=" << shellQuoted(drive.root().string())
                              << " VREN_KEYS=" << shellQuoted((work / "keys.txt").string()) << " LANG=C.UTF-8\n"
                              << "unset VREN_SCREENSHOT LC_ALL LC_CTYPE COLORTERM NO_COLOR\n"
                              << (environment.empty() ? "" : "export " + environment + "\n")
                              << "exec " << shellQuoted(VRENMESS_BIN) << " '\\GFX\\'\n";
        return std::make_unique<TmuxPane>(work / "socket", columns, rows, script.string());
    }

};

TEST_F(SampleInTmux, TheReplyShowsTheSubjectAndBothNames) {
    const auto pane = start("");
    ASSERT_TRUE(pane->waitFor("DESMOND")) << pane->screen();
    const auto text = pane->lines();
    ASSERT_EQ(text.size(), 25u);
    // The subject is drawn in a bitmap font, so finding it as text shows that it reaches the
    // terminal as characters and not as picture cells.
    EXPECT_NE(text[15].find("THE NORTH GATE HAS FALLEN"), std::string::npos) << text[15];
    EXPECT_NE(text[24].find("MARGOT"), std::string::npos) << text[24];
    EXPECT_NE(text[24].find("DESMOND"), std::string::npos) << text[24];
}

// xterm's default size: the row between the faces and the names (picture
// alone) is left out, everything to read stays, dialogs included.
TEST_F(SampleInTmux, EightyByTwentyFourKeepsEverythingToRead) {
    const auto pane = start("", 80, 24);
    ASSERT_TRUE(pane->waitFor("DESMOND")) << pane->screen();
    auto text = pane->lines();
    ASSERT_EQ(text.size(), 24u);
    EXPECT_NE(text[3].find("*>MARGOT,"), std::string::npos) << pane->screen();
    EXPECT_NE(text[14].find("....|....1"), std::string::npos) << pane->screen();
    EXPECT_NE(text[15].find("THE NORTH GATE HAS FALLEN"), std::string::npos) << pane->screen();
    EXPECT_NE(text[18].find("F1-Case   F2-Save"), std::string::npos) << pane->screen();
    // The names move up from index 24 to 23 while the subject stays at 15 as in 25 rows, so the
    // row that was dropped lies between the two.
    EXPECT_NE(text[22].find("C  1 L  1 INS OFF"), std::string::npos) << pane->screen();
    EXPECT_NE(text[23].find("MARGOT"), std::string::npos) << pane->screen();
    EXPECT_NE(text[23].find("DESMOND"), std::string::npos) << pane->screen();
    EXPECT_EQ(pane->screen().find("needs"), std::string::npos) << pane->screen();

    pane->sendKeys("F2");
    ASSERT_TRUE(pane->waitFor("Happy with this message to desmond ? (Y or N)")) << pane->screen();
    text = pane->lines();
    ASSERT_EQ(text.size(), 24u);
    // The upper left corner of the dialog's frame; the status row and the names are checked again
    // because the dialog must not change which row is left out.
    EXPECT_NE(text[3].find("\u250C"), std::string::npos) << pane->screen();
    EXPECT_NE(text[22].find("C  1 L  1 INS OFF"), std::string::npos) << pane->screen();
    EXPECT_NE(text[23].find("DESMOND"), std::string::npos) << pane->screen();
}

// NO_COLOR: the cursor on a character is in reverse video, and the
// pictures are blank (no reverse-video blocks over the title or faces).
TEST_F(SampleInTmux, WithoutColoursTheCursorCanBeSeen) {
    const auto pane = start("", 80, 25, "NO_COLOR=1");
    ASSERT_TRUE(pane->waitFor("DESMOND")) << pane->screen();
    const auto text = pane->lines();
    ASSERT_EQ(text.size(), 25u);
    EXPECT_EQ(text[0], "") << "the heading picture is blank";
    EXPECT_EQ(text[16], "") << "so are the faces";
    EXPECT_EQ(pane->screen().find("\u2580"), std::string::npos) << pane->screen();
    std::vector<std::string> coloured;
    // This capture keeps the colour sequences, which pane->lines() was not asked for, so the
    // reverse video can be looked for row by row.
    std::istringstream capture(pane->colouredScreen());
    for (std::string line; std::getline(capture, line);) coloured.push_back(line);
    ASSERT_GE(coloured.size(), 25u);
    // The sequence for reverse video has to stand directly before the '*', which ties it to that
    // one character.
    EXPECT_NE(coloured[3].find("\x1b[7m*"), std::string::npos) << "the cursor on the first line's '*'\n"
                                                                << coloured[3];
    for (const int row : {0, 1, 2, 15, 16, 17, 23, 24}) {
        EXPECT_EQ(coloured[row].find("\x1b[7m"), std::string::npos) << "row " << row + 1 << ": " << coloured[row];
    }
    pane->sendKeys("Right");
    ASSERT_TRUE(pane->waitFor("L  2")) << pane->screen();
    // The changed position in the status row does not prove that the cursor's cell has been
    // redrawn, so this polls for it, 100 tries of 50 ms or about five seconds.
    for (int tries = 0; tries < 100 && pane->colouredScreen().find("\x1b[7m>") == std::string::npos; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(pane->colouredScreen().find("\x1b[7m>"), std::string::npos) << "the cursor moved to the '>'";
}

TEST_F(SampleInTmux, ANewGameShowsTheChosenOpponentAndFramedLists) {
    // Replaces the reply's input before the program starts; without overwrite_existing copy_file
    // would fail on the file that is already there.
    std::filesystem::copy_file(std::filesystem::path(SAMPLE_DRIVE).parent_path() / "sample-drive-scenarios/newgame/VREN-IN.DAT",
                               drive.path("VREN/VREN-IN.DAT"), std::filesystem::copy_options::overwrite_existing);
    // The 80 x 25 grid is centred in the pane: (100 - 80) / 2 leaves ten columns on the left and
    // (29 - 25) / 2 two rows above, so each grid row is found two indexes further down. The typed
    // {DOWN} moves the choice to the second player.
    const auto pane = start("{DOWN}", 100, 29);
    ASSERT_TRUE(pane->waitFor("Select The Addressee")) << pane->screen();
    auto text = pane->lines();
    ASSERT_EQ(text.size(), 29u);
    // The list's panel as box-drawing lines, in the middle of the larger pane.
    const std::size_t corner = text[4].find("\u250C");
    ASSERT_NE(corner, std::string::npos) << pane->screen();
    // find() gave an offset in bytes, but half blocks before the corner take three bytes each.
    // Counting the bytes that do not continue a character turns the offset into columns.
    const auto characters = std::count_if(text[4].begin(), text[4].begin() + static_cast<long>(corner),
                                          [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; });
    // The ten blank columns of the margin and the fifteen of the grid before the panel's corner.
    EXPECT_EQ(characters, 10 + 15) << "ten columns left of the grid\n" << pane->screen();
    EXPECT_NE(text[4].find("\u2510"), std::string::npos) << pane->screen();
    EXPECT_EQ(text[1].find_first_not_of(' '), std::string::npos) << "two blank rows above the grid";
    // The grid's first row follows at once, so the margin is two rows and not more.
    EXPECT_NE(text[2].find_first_not_of(' '), std::string::npos);

    pane->sendKeys("Enter");  // VIKTOR, the second player
    ASSERT_TRUE(pane->waitFor("Select")) << pane->screen();
    pane->sendKeys("Enter");  // the first board
    ASSERT_TRUE(pane->waitFor("VIKTOR")) << pane->screen();
    ASSERT_TRUE(pane->waitFor("F7-Subj")) << pane->screen();
    text = pane->lines();
    // 15 + 2 for the subject, and 24 + 2 for the names below: the rows of the 80 x 25 screen moved
    // down by the margin.
    EXPECT_NE(text[17].find("TRY THE VREN GAMES"), std::string::npos) << pane->screen();
    EXPECT_NE(text[26].find("MARGOT"), std::string::npos) << text[26];
    EXPECT_NE(text[26].find("VIKTOR"), std::string::npos) << text[26];
}

}  // namespace
}  // namespace vren::test
