// The terminal backend on a pseudo-terminal: the test holds the other end,
// types bytes into it and reads what the backend draws.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include "platform/backends/headless/headless_backend.h"
#include "platform/backends/terminal/terminal_backend.h"
#include "platform/run_end.h"
#include "platform/settings.h"
#include "pseudo_terminal.h"
#include "test_helpers.h"

namespace vren {
namespace {

using test::ext;

using test::Clock;
using test::elapsed_ms;
using test::Later;
using test::PseudoTerminal;
using test::raw;

// Private mode 1049 of xterm: "h" switches to the alternate screen and "l" goes back to the normal
// one with its old contents.
constexpr const char* kShowScreen = "\x1b[?1049h";
constexpr const char* kLeaveScreen = "\x1b[?1049l";

// Each test makes its backend as a local, so it goes before the `screen` and `pty` it was made on.
class TerminalBackendTest : public testing::Test {
protected:
    // A pending break is state of the process, not of the backend; left set, it would leak into
    // the next test. It is therefore cleared on both sides.
    void SetUp() override { clearBreak(); }
    void TearDown() override { clearBreak(); }

    // Choosing blocks keeps the question about sixel out of the output, so a first frame starts
    // with kShowScreen. Tests of that question make their backend without a picture choice.
    std::unique_ptr<Backend> open() {
        return makeTerminalBackendOn(screen, pty.path, {ColourMode::ansi16, Characters::utf8, PictureChoice::blocks});
    }

    PseudoTerminal pty;
    Screen screen;
};

TEST_F(TerminalBackendTest, KeysComeOneAPollAndAnEmptyPollEndsATypedRun) {
    const auto backend = open();
    Keyboard& keys = *backend->deviceKeyboard();
    // An Up arrow, an x and an e with acute accent in UTF-8, written together. They must come out
    // one a call, the last as byte 0x82, its place in code page 437.
    pty.type("\x1b[Ax\xC3\xA9");
    EXPECT_EQ(keys.readKey(), ext(72));
    EXPECT_EQ(keys.readKey(), "x");
    EXPECT_EQ(keys.readKey(), "\x82");
    // The first empty poll after a key tells the caller that the typed run is over, so it may not
    // wait. The one after it does.
    auto start = Clock::now();
    EXPECT_EQ(keys.readKey(), "");
    EXPECT_LT(elapsed_ms(start), 100) << "after a key, an empty poll returns at once";
    start = Clock::now();
    // The clock starts before the thread does, so the key cannot come sooner than 300 ms; the 250
    // below leaves some slack.
    const Later typist(300, [&] { pty.type("y"); });
    EXPECT_EQ(keys.readKey(), "y") << "with nothing typed, the next poll waits for input";
    EXPECT_GE(elapsed_ms(start), 250);
}

TEST_F(TerminalBackendTest, AWaitingPollReturnsAsSoonAsAKeyComes) {
    const auto backend = open();
    // The child has its own copy of the master descriptor and types through it. It leaves by
    // _exit(), so it runs no destructors and does not go on with the tests.
    const pid_t typist = ::fork();
    if (typist == 0) {
        ::usleep(60'000);
        [[maybe_unused]] const auto written = ::write(pty.master, "k", 1);
        ::_exit(0);
    }
    const auto start = Clock::now();
    std::string key = backend->deviceKeyboard()->readKey();
    // The first poll may be the empty one that answers at once; the second is then the one that
    // waits.
    if (key.empty()) key = backend->deviceKeyboard()->readKey();
    ::waitpid(typist, nullptr, 0);
    EXPECT_EQ(key, "k");
    // The key comes after about 60 ms, so a wait that looked for input only at long intervals
    // would miss this bound.
    EXPECT_LT(elapsed_ms(start), 240);
}


TEST_F(TerminalBackendTest, CtrlCIsCtrlBreak) {
    const auto backend = open();
    // The open backend has the terminal in raw mode, where the line turns Ctrl-C into no signal.
    // The byte 3 arrives as input, and the backend itself has to latch the break.
    pty.type("\x03");
    const auto start = Clock::now();
    // The break is not handed out as a key: the read is empty and breakPending() tells why.
    EXPECT_EQ(backend->deviceKeyboard()->readKey(), "");
    EXPECT_TRUE(breakPending());
    EXPECT_LT(elapsed_ms(start), 200) << "the break is acted on at once";
    clearBreak();  // as the program does when it acts on it
    const auto emptied = Clock::now();
    EXPECT_EQ(backend->deviceKeyboard()->readKey(), "");
    EXPECT_LT(elapsed_ms(emptied), 100) << "emptying the keyboard after a break does not wait";
}

// A wait without a time limit: one second of it ends with the key typed then.
TEST_F(TerminalBackendTest, AnIdleKeyboardUsesNoMeasurableCpu) {
    const auto backend = open();
    screen.enterGraphicsMode();
    // std::clock() counts the processor time of the whole process, so time spent asleep in the
    // wait does not show in it.
    const std::clock_t cpuStart = std::clock();
    const auto start = Clock::now();
    const Later typist(1000, [&] { pty.type("z"); });
    std::string key;
    // The loop has the shape of a program's key wait: draw, then poll. If the polls did not really
    // sleep, it would spin for the whole second and use far more than the 30 ms allowed.
    while (key.empty()) {
        backend->present();
        key = backend->deviceKeyboard()->readKey();
    }
    EXPECT_EQ(key, "z");
    // Guards the measurement: without about a second of waiting, the low processor time would
    // prove nothing.
    EXPECT_GE(elapsed_ms(start), 950);
    const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    EXPECT_LT(cpu_ms, 30.0);
}

// What arrives as a signal ends a wait that has no time limit: a resize (to
// be drawn), and SIGINT sent from outside (Ctrl-Break, latched by the
// program's own handler, which still runs).
TEST_F(TerminalBackendTest, AResizeOrABreakFromOutsideEndsTheWait) {
    const struct {
        const char* name;
        int signal;
        bool breaks;
    } cases[] = {{"SIGWINCH", SIGWINCH, false}, {"SIGINT", SIGINT, true}};
    // Stands in for the program's handler and is set before a backend is opened. The previous one
    // is put back at the end, so later tests see SIGINT as it was.
    const auto previous = std::signal(SIGINT, [](int) { requestBreak(); });
    for (const auto& k : cases) {
        // The flag has to be down before each case, or a break left over would hide whether this
        // signal raised it.
        clearBreak();
        const auto backend = open();
        Keyboard& keys = *backend->deviceKeyboard();
        // This uses up the poll that returns at once; without it the timed read below would not
        // wait at all.
        EXPECT_EQ(keys.readKey(), "") << k.name << ": the first empty poll answers at once";
        const auto start = Clock::now();
        // The signal goes to the process, not to a chosen thread, so either this thread or the
        // sender's may be the one that takes it.
        const Later sender(200, [&] { ::kill(::getpid(), k.signal); });
        EXPECT_EQ(keys.readKey(), "") << k.name;
        EXPECT_GE(elapsed_ms(start), 150) << k.name << ": the poll waited";
        EXPECT_LT(elapsed_ms(start), 5000) << k.name;
        EXPECT_EQ(breakPending(), k.breaks) << k.name;
    }
    std::signal(SIGINT, previous);
}

// The first frame asks what the terminal draws: one that answers sixel and
// its cell size gets the picture as sixel images (and keys typed meanwhile
// stay keys); one that does not answer gets characters after a short wait.
TEST_F(TerminalBackendTest, TheFirstFrameAsksForSixelAndKeepsTypedKeys) {
    // In the answers, "6;14;8t" reports cells 14 pixels high and 8 wide, and the 4 in "?63;1;4c"
    // says that the terminal draws sixel; "?62;1;6c" has no 4. The x in front is a key typed
    // before the answer.
    const struct {
        const char* name;
        const char* answer;  // nullptr: none
        bool sixel;
    } cases[] = {
        {"xterm -ti vt340", "x\x1b[6;14;8t\x1b[?63;1;4c", true},
        {"a terminal without sixel", "x\x1b[?62;1;6c", false},
        {"no answer", nullptr, false},
    };
    for (const auto& k : cases) {
        const auto backend = makeTerminalBackendOn(screen, pty.path, {ColourMode::ansi16, Characters::utf8});
        screen.enterGraphicsMode();
        screen.fillBox(0, 0, 639, 349, 4);
        const auto start = Clock::now();
        // present() blocks while it waits for the answer, so the terminal's part has to run on
        // another thread. output() returns after 150 ms of silence, which puts the answer at about
        // 50 + 150 = 200 ms, under the 250 allowed.
        const Later terminal(50, [&] {
            const std::string question = pty.output();
            // Three requests in one go: the cell size, the window size in pixels, and the device
            // attributes that tell of sixel.
            EXPECT_TRUE(question.starts_with("\x1b[16t\x1b[14t\x1b[c")) << k.name;
            if (k.answer) pty.type(k.answer);
        });
        backend->present();
        EXPECT_LT(elapsed_ms(start), k.answer ? 250 : 1000) << k.name;
        const std::string frame = pty.output();
        // ESC P with "9;1q" opens a sixel image, and ";41m" is the red background of a character
        // cell. Both checks compare with k.sixel, so a frame with both forms of the red box fails,
        // and so does one with neither.
        EXPECT_EQ(frame.find("\x1bP9;1q") != std::string::npos, k.sixel) << k.name;
        EXPECT_EQ(frame.find(";41m") == std::string::npos, k.sixel)
            << k.name;
        if (k.answer) {
            // The x was read together with the answer and must be kept for the keyboard, not
            // thrown away with the report.
            EXPECT_EQ(backend->deviceKeyboard()->readKey(), "x") << k.name;
        }
        // The cases share one terminal and one screen. The leaving sequences are drained so that
        // the next case reads its question first, and the screen is made blank again in place.
        backend->restore();
        pty.output();
        screen = Screen();
    }
}

// xterm with its 6 x 13 font: the picture still goes out in sixel, and the
// text as characters over it (scaled down, its letters would lose columns);
// with cells as large as the picture's, the text is part of the picture.
TEST_F(TerminalBackendTest, WithSmallCellsTheTextGoesAsCharactersOverTheSixelPicture) {
    // The picture is 640 x 350 pixels for 80 x 25 cells, or 8 x 14 a cell. A 6 x 13 cell is
    // smaller than that, while 8 x 16 has room for it.
    const struct {
        const char* name;
        const char* answer;
        bool textAsCharacters;
    } cases[] = {
        {"6 x 13", "\x1b[6;13;6t\x1b[?63;1;4c", true},
        {"8 x 16", "\x1b[6;16;8t\x1b[?63;1;4c", false},
    };
    for (const auto& k : cases) {
        const auto backend = makeTerminalBackendOn(screen, pty.path, {ColourMode::ansi16, Characters::utf8});
        screen.enterGraphicsMode();
        screen.fillBox(0, 0, 639, 349, 4);
        screen.setTextColor(15);
        screen.moveCursor(22, 58);
        screen.printText("F7-Subj ");
        const Later terminal(50, [&] {
            // Takes the question off the line first, so that `first` below holds the frame alone.
            pty.output();
            pty.type(k.answer);
        });
        backend->present();
        const std::string first = pty.output();
        EXPECT_NE(first.find("\x1bP9;1q"), std::string::npos) << k.name << ": the picture in sixel";
        // Text that is part of the picture goes out as pixels, so its letters cannot be found in
        // the bytes.
        EXPECT_EQ(first.find("F7-Subj") != std::string::npos, k.textAsCharacters) << k.name;
        if (k.textAsCharacters) {
            screen.moveCursor(10, 10);
            screen.printText("X");
            backend->present();
            const std::string typed = pty.output();
            EXPECT_NE(typed.find("\x1b[10;10H"), std::string::npos) << typed;
            EXPECT_NE(typed.find('X'), std::string::npos) << typed;
            // ESC P would open an image; changing one character must not send any part of the
            // picture again.
            EXPECT_EQ(typed.find("\x1bP"), std::string::npos) << "no image for a text cell: " << typed;
            // Cell 10,10 in pixels: 9 * 8 = 72 to 79 across and 9 * 14 = 126 to 139 down. Filling
            // just that box replaces the character without touching its neighbours.
            screen.fillBox(72, 126, 79, 139, 2);  // the X's cell becomes picture again
            backend->present();
            const std::string drawn = pty.output();
            // The cursor move directly before the image shows that it is placed at that cell and
            // not sent as a whole new picture.
            EXPECT_NE(drawn.find("\x1b[10;10H\x1bP9;1q"), std::string::npos) << "its image: " << drawn;
        }
        backend->restore();
        pty.output();
        screen = Screen();
    }
}

TEST_F(TerminalBackendTest, AFrameIsSentOnceAndThenOnlyWhatChanged) {
    const auto backend = open();
    // The screen has not been switched to graphics yet, so there is no frame and the terminal's
    // own contents stay in view.
    backend->present();
    EXPECT_EQ(pty.output(), "") << "nothing is drawn before the program draws";
    screen.enterGraphicsMode();
    screen.printText("Hi");
    backend->present();
    const std::string first = pty.output();
    EXPECT_TRUE(first.starts_with(kShowScreen)) << first;
    EXPECT_NE(first.find("Hi"), std::string::npos);
    backend->present();
    EXPECT_EQ(pty.output(), "");
    screen.printText("!");
    backend->present();
    // The whole output is compared, so one byte too many fails. "Hi" fills columns 1 and 2, hence
    // the move to row 1, column 3, then the colours and the new character.
    EXPECT_EQ(pty.output(), "\x1b[1;3H\x1b[37;40m!");
}

TEST_F(TerminalBackendTest, AResizedTerminalIsDrawnAfresh) {
    const auto backend = open();
    screen.enterGraphicsMode();
    backend->present();
    // Empties the line, so that what is read after the resize belongs to the second frame alone.
    pty.output();
    pty.resize(60, 20);
    backend->present();
    const std::string resized = pty.output();
    // What the terminal shows after a resize can no longer be relied on, so the attributes are
    // reset and the screen is cleared before anything is drawn.
    EXPECT_TRUE(resized.starts_with("\x1b[0m\x1b[2J")) << resized;
    // 60 x 20 is below the least size of 80 x 24, so a notice takes the place of the picture.
    EXPECT_NE(resized.find("vrenmess needs a terminal of 80 x 24 (this one is 60 x 20)"), std::string::npos);
}

TEST_F(TerminalBackendTest, RestoreGivesTheTerminalBackAsItWas) {
    const termios before = pty.modes();
    // The comparison at the end means something only if the terminal did not start out raw.
    ASSERT_FALSE(raw(before));
    const auto backend = open();
    // The modes change when the backend is opened, before a frame is drawn.
    EXPECT_TRUE(raw(pty.modes()));
    screen.enterGraphicsMode();
    backend->present();
    pty.output();
    backend->restore();
    EXPECT_NE(pty.output().find(kLeaveScreen), std::string::npos);
    const termios after = pty.modes();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    backend->restore();
    EXPECT_EQ(pty.output(), "") << "a second restore does nothing";
}

TEST_F(TerminalBackendTest, BracketedPasteIsAskedForWithTheScreenAndGivenBack) {
    // Both character sets are tried, since pastes are asked for whichever one is in use.
    for (const Characters characters : {Characters::utf8, Characters::cp437}) {
        const auto backend =
            makeTerminalBackendOn(screen, pty.path, {ColourMode::ansi16, characters, PictureChoice::blocks});
        screen.enterGraphicsMode();
        screen.printText(characters == Characters::utf8 ? "a" : "b");
        backend->present();
        // Mode 2004 makes the terminal wrap a paste in ESC [200~ and ESC [201~. Left on after the
        // run, it would put those markers into what is pasted at the next program.
        EXPECT_NE(pty.output().find("\x1b[?2004h"), std::string::npos) << "asked for at the start";
        backend->restore();
        EXPECT_NE(pty.output().find("\x1b[?2004l"), std::string::npos) << "given back at the end";
    }
}

TEST_F(TerminalBackendTest, APasteArrivesWholeBetweenTheKeysAroundIt) {
    const auto backend = open();
    Keyboard& keys = *backend->deviceKeyboard();
    // The curly quotes come out as apostrophes and each CR LF as one "\n". The literal is split
    // before "Anne" because the A would be read as another hex digit. The text ends inside the end
    // marker, whose rest comes 100 ms later.
    pty.type("a\x1b[200~Dear \xE2\x80\x9C" "Anne\xE2\x80\x9D,\r\n\r\nsee you\x1b[20");
    const Later rest(100, [&] { pty.type("1~b"); });  // the end marker cut in two
    EXPECT_EQ(waitForKey(keys), "a");
    // A paste is handed out as one key, and its text is fetched separately with takePaste().
    EXPECT_EQ(waitForKey(keys), pasteKey()) << "once the rest of the paste has come";
    EXPECT_EQ(keys.takePaste(), (PastedText{"Dear 'Anne',\n\nsee you", 0}));
    EXPECT_EQ(keys.takePaste(), PastedText{}) << "taken once";
    EXPECT_EQ(waitForKey(keys), "b");
    // An empty paste and a paste of "x" in one write. Each gives its own paste key, and the text
    // belongs to the key read last, here "x".
    pty.type("\x1b[200~\x1b[201~\x1b[200~x\x1b[201~");
    EXPECT_EQ(waitForKey(keys), pasteKey());
    EXPECT_EQ(waitForKey(keys), pasteKey());
    EXPECT_EQ(keys.takePaste(), (PastedText{"x", 0})) << "the text of the paste key handed out last";
}

TEST_F(TerminalBackendTest, ARunThatNeverDrewLeavesTheScreenAlone) {
    const auto backend = open();
    backend->present();
    // No screen was shown, so none may be left: a stray kLeaveScreen would disturb the terminal.
    // The raw mode set by opening must still be undone, as the last check shows.
    backend->restore();
    EXPECT_EQ(pty.output(), "");
    EXPECT_FALSE(raw(pty.modes()));
}

// A failure waits for a key where someone can press it: in a terminal, when
// the standard streams are one; headless, never.
TEST_F(TerminalBackendTest, AFailureWaitsWhereSomeoneCanPressAKey) {
    const auto terminal = open();
    EXPECT_TRUE(terminal->failureWaitsForKey(true));
    EXPECT_FALSE(terminal->failureWaitsForKey(false));
    const auto headless = makeHeadlessBackend(screen);
    EXPECT_FALSE(headless->failureWaitsForKey(true));
    EXPECT_FALSE(headless->failureWaitsForKey(false));
}

// A page the process may not touch: writing to it is a real fault.
void writeToAForbiddenPage() {
    // PROT_NONE allows neither reading nor writing. The store goes through a volatile pointer, so
    // that it is really carried out and not optimised away.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

TEST_F(TerminalBackendTest, ASignalThatEndsTheProcessGivesTheTerminalBack) {
    const struct {
        const char* name;
        int signal;
        // Called in the child to end it; should it return, the _exit(0) after it reports that the
        // process went on.
        std::function<void()> end;
    } cases[] = {
        {"SIGTERM", SIGTERM, [] { ::raise(SIGTERM); }},
        {"SIGHUP", SIGHUP, [] { ::raise(SIGHUP); }},
        {"SIGQUIT", SIGQUIT, [] { ::raise(SIGQUIT); }},
        {"abort", SIGABRT, [] { std::abort(); }},
        {"a segmentation fault", SIGSEGV, writeToAForbiddenPage},
    };
    for (const auto& k : cases) {
        // The signal has to end a real process, so each case runs in a child, while the parent
        // keeps the master end and can read what was sent after the child is gone.
        const pid_t child = ::fork();
        if (child == 0) {
            // The child is meant to crash, so no core file should be left behind.
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            std::signal(k.signal, SIG_DFL);  // as a run started from a shell has it
            const auto backend = open();
            screen.enterGraphicsMode();
            // Puts the composer's screen up first, so that there is something to give back when
            // the signal comes.
            backend->present();
            k.end();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Exit status 0 means that the child survived the signal. When a signal did end it, the
        // next check wants the same one, so a handler that tidies up must not hide the cause from
        // the parent.
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << k.name << ": the process did not go on";
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), k.signal) << k.name;
        }
        // Bytes sent before the child died are still waiting on the master end; output() stops
        // once the read fails on a line that nobody holds open.
        const std::string sent = pty.output();
        EXPECT_NE(sent.find(kShowScreen), std::string::npos) << k.name;
        EXPECT_NE(sent.find(kLeaveScreen), std::string::npos) << k.name;
        // The modes belong to the terminal, not to the process, so raw mode would outlast the
        // child if nothing undid it.
        EXPECT_FALSE(raw(pty.modes())) << k.name;
    }
}

TEST_F(TerminalBackendTest, OutputToTheSameTerminalWaitsUntilItIsRestored) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The child's standard output becomes the very terminal that the backend draws on, and it
        // does so before the backend is opened.
        const int terminal = ::open(pty.path.c_str(), O_RDWR | O_NOCTTY);
        ::dup2(terminal, STDOUT_FILENO);
        const auto backend = open();
        screen.enterGraphicsMode();
        backend->present();
        std::printf("Held line\n");
        // Sends the line off while the composer's screen is still up. It is also needed because
        // _exit() does not flush stdio.
        std::fflush(stdout);
        backend->present();
        // restore() must give standard output its terminal back. The child can report this only by
        // its exit status, since its test results would not reach the parent.
        backend->restore();
        ::_exit(::isatty(STDOUT_FILENO) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "standard output is a terminal again";
    const std::string sent = pty.output();
    const auto leave = sent.find(kLeaveScreen), held = sent.find("Held line");
    ASSERT_NE(held, std::string::npos) << sent;
    ASSERT_NE(leave, std::string::npos);
    // Positions in one stream give the order: a greater one was sent later.
    EXPECT_GT(held, leave) << "shown after the composer's screen is gone";
}

TEST_F(TerminalBackendTest, AHungUpTerminalEndsTheRunAsAHangUp) {
    const auto backend = open();
    // Closes the master end, the way a lost connection looks to the program.
    pty.hangUp();
    const auto start = Clock::now();
    EXPECT_EQ(backend->deviceKeyboard()->readKey(), "");
    EXPECT_EQ(pendingOutsideEnd(), OutsideEnd::hangUp);
    EXPECT_TRUE(breakPending()) << "no key wait starts";
    // Clearing the break does not bring the line back, so the next poll has to report the hang-up
    // again instead of waiting for a key.
    clearBreak();
    EXPECT_EQ(backend->deviceKeyboard()->readKey(), "");
    EXPECT_EQ(pendingOutsideEnd(), OutsideEnd::hangUp) << "every later poll too";
    EXPECT_LT(elapsed_ms(start), 300);
    // Drawing and restoring on a dead line must still return without throwing.
    backend->present();
    backend->restore();
}

TEST_F(TerminalBackendTest, WhatIsNoTerminalIsRefused) {
    const struct {
        const char* name;
        const char* path;
        const char* reason;
    } cases[] = {
        {"a file that is no terminal", "/dev/null", "/dev/null is not a terminal"},
        {"a missing file", "/no/such/tty", "/no/such/tty cannot be opened"},
    };
    for (const auto& k : cases) {
        try {
            // Must throw; the line after it is reached only if the path was accepted, and records
            // the failure.
            makeTerminalBackendOn(screen, k.path, ColourMode::ansi16);
            ADD_FAILURE() << k.name << " was taken";
        } catch (const BackendError& e) {
            // Only the start is compared, so the message may go on with further detail.
            EXPECT_TRUE(std::string(e.what()).starts_with(k.reason)) << k.name << ": " << e.what();
        }
    }
}

TEST_F(TerminalBackendTest, OneTerminalAtATime) {
    const auto backend = open();
    // A second, working terminal, so the refusal cannot come from a bad path or one in use: it is
    // the open backend that stands in the way.
    PseudoTerminal other;
    EXPECT_THROW(makeTerminalBackendOn(screen, other.path, ColourMode::ansi16), BackendError);
}

TEST(TerminalAbilitiesFromEnvironment, ColoursAndCharactersAsTheTerminalSays) {
    using enum ColourMode;
    // The rows also fix what wins. NO_COLOR, unless empty, beats COLORTERM, which beats TERM;
    // VREN_CHARSET beats the locale's character set; CP437 gives the bbs colours even with
    // truecolor. Inside tmux pictures are blocks, unless sixel is asked for.
    const struct {
        const char* name;
        // Fields left out count as not set. Designated initialisers have to follow the order of
        // the struct, so a new field must be named at its place in each row.
        TerminalEnvironment environment;
        // In place of a character set, true stands for utf8 and false for ascii.
        TerminalAbilities abilities;
    } cases[] = {
        {"xterm", {.term = "xterm-256color", .codeset = "UTF-8"}, {ansi16, true}},
        {"tmux", {.term = "tmux-256color", .tmux = "/tmp/tmux-0/default,1,0", .codeset = "UTF-8"},
         {ansi16, Characters::utf8, PictureChoice::blocks}},
        {"screen", {.term = "screen", .codeset = "UTF-8"}, {ansi16, true}},
        {"vt100", {.term = "vt100", .codeset = "UTF-8"}, {basic16, true}},
        {"the Linux console", {.term = "linux", .codeset = "UTF-8"}, {basic16, true}},
        {"dumb", {.term = "dumb", .codeset = "UTF-8"}, {basic16, true}},
        {"TERM unset", {.codeset = "UTF-8"}, {basic16, true}},
        {"24-bit", {.term = "xterm", .colorterm = "truecolor", .codeset = "UTF-8"}, {trueColour, true}},
        {"24-bit by its other name", {.term = "linux", .colorterm = "24bit", .codeset = "utf8"}, {trueColour, true}},
        {"NO_COLOR wins", {.term = "xterm", .colorterm = "truecolor", .noColor = "1", .codeset = "UTF-8"},
         {none, true}},
        {"an empty NO_COLOR is none", {.term = "xterm", .noColor = "", .codeset = "UTF-8"}, {ansi16, true}},
        {"the C locale", {.term = "xterm", .codeset = "ANSI_X3.4-1968"}, {ansi16, false}},
        {"Latin-1", {.term = "xterm", .codeset = "ISO-8859-1"}, {ansi16, false}},
        {"a CP437 locale: a BBS client", {.term = "xterm", .colorterm = "truecolor", .codeset = "CP437"},
         {bbs, Characters::cp437}},
        {"IBM437", {.term = "ansi", .codeset = "IBM437"}, {bbs, Characters::cp437}},
        {"ibm-437", {.term = "ansi", .codeset = "ibm-437"}, {bbs, Characters::cp437}},
        {"VREN_CHARSET=cp437 over a UTF-8 locale", {.term = "xterm", .charset = "cp437", .codeset = "UTF-8"},
         {bbs, Characters::cp437}},
        {"VREN_CHARSET=utf-8 over a CP437 locale", {.term = "xterm", .charset = "utf-8", .codeset = "CP437"},
         {ansi16, true}},
        {"VREN_CHARSET=ascii", {.term = "xterm", .charset = "ASCII", .codeset = "UTF-8"}, {ansi16, false}},
        {"no colours at a BBS client", {.noColor = "1", .codeset = "CP437"}, {none, Characters::cp437}},
        {"sixel told", {.term = "xterm", .pictures = "sixel", .codeset = "UTF-8"},
         {ansi16, Characters::utf8, PictureChoice::sixel}},
        {"sixel told inside tmux", {.term = "tmux", .pictures = "sixel", .tmux = "x", .codeset = "UTF-8"},
         {ansi16, Characters::utf8, PictureChoice::sixel}},
        {"blocks told", {.term = "xterm", .pictures = "blocks", .codeset = "UTF-8"},
         {ansi16, Characters::utf8, PictureChoice::blocks}},
    };
    for (const auto& k : cases) EXPECT_EQ(terminalAbilities(k.environment), k.abilities) << k.name;
    EXPECT_TRUE(terminalAbilities({.term = "xterm", .cursor = "on", .codeset = "UTF-8"}).showCursor);
    EXPECT_FALSE(terminalAbilities({.term = "xterm", .cursor = "off", .codeset = "UTF-8"}).showCursor)
        << "VREN_TERMINAL_CURSOR=off: only the drawn cursor";
}

TEST(TerminalAbilitiesFromEnvironment, UnknownSettingsAreRefusedInOneLine) {
    const struct {
        TerminalEnvironment environment;
        // The whole message is compared: the variable, the values it takes and the value given, in
        // quotes. "sixels" shows that a near miss is refused and not taken for sixel.
        const char* message;
    } cases[] = {
        {{.charset = "latin1", .codeset = "UTF-8"}, "VREN_CHARSET must be cp437, utf-8 or ascii, not \"latin1\""},
        {{.pictures = "sixels", .codeset = "UTF-8"}, "VREN_TERMINAL_PICTURES must be sixel or blocks, not \"sixels\""},
        {{.cursor = "hidden", .codeset = "UTF-8"}, "VREN_TERMINAL_CURSOR must be on or off, not \"hidden\""},
    };
    for (const auto& k : cases) {
        try {
            // The result is dropped, since throwing is the outcome wanted here.
            terminalAbilities(k.environment);
            ADD_FAILURE() << k.message;
        } catch (const SettingsError& e) {
            EXPECT_STREQ(e.what(), k.message);
        }
    }
}

TEST(TerminalAbilitiesFromEnvironment, TheCharacterSetOfALocaleThatIsNotInstalled) {
    // The first name that is neither null nor empty wins, and "C" is left when there is none.
    EXPECT_EQ(localeName("de_DE.UTF-8", "C", "C"), "de_DE.UTF-8");
    EXPECT_EQ(localeName("", "fr_FR.ISO-8859-1", "C.UTF-8"), "fr_FR.ISO-8859-1");
    EXPECT_EQ(localeName(nullptr, nullptr, "en_US.utf8"), "en_US.utf8");
    EXPECT_EQ(localeName(nullptr, "", nullptr), "C");
    // The character set is what stands after the dot, up to an '@' if there is one. The plain "C"
    // has no dot and gives ANSI_X3.4-1968, a name for ASCII.
    EXPECT_EQ(codesetOfLocaleName("en_US.UTF-8"), "UTF-8");
    EXPECT_EQ(codesetOfLocaleName("de_DE.UTF-8@euro"), "UTF-8");
    EXPECT_EQ(codesetOfLocaleName("en_US.CP437"), "CP437");
    EXPECT_EQ(codesetOfLocaleName("C"), "ANSI_X3.4-1968");
    // Joins both steps, from the locale's name to its character set to the characters drawn,
    // without asking the system whether that locale is installed.
    const auto characters = [](const char* locale) {
        return terminalAbilities({.term = "xterm", .codeset = codesetOfLocaleName(locale)}).characters;
    };
    EXPECT_EQ(characters("POSIX"), Characters::ascii);
    EXPECT_EQ(characters("en_GB.utf8"), Characters::utf8);
    EXPECT_EQ(characters("en_US.CP437"), Characters::cp437);
}

TEST(TerminalColourMode, TwentyFourBitColourWhenColortermSaysSo) {
    // Null stands for a variable that is not set. It, an empty value and one that is not
    // recognised all fall back to ansi16, and none of them is an error.
    const struct {
        const char* value;
        ColourMode mode;
    } cases[] = {{"truecolor", ColourMode::trueColour}, {"24bit", ColourMode::trueColour},
                 {nullptr, ColourMode::ansi16},         {"", ColourMode::ansi16},
                 {"yes", ColourMode::ansi16},           {"TRUECOLOR ", ColourMode::ansi16}};
    for (const auto& k : cases) EXPECT_EQ(colourModeFor(k.value), k.mode) << (k.value ? k.value : "(unset)");
}

}  // namespace
}  // namespace vren
