// The terminal backend at the far end of a line, on a pseudo-terminal whose
// other end the test holds: escape sequences whose bytes come apart, a
// telnet client's commands and window size, and a wait that must end by a
// deadline.
#include <gtest/gtest.h>

#include <string>

#include "platform/backends/terminal/telnet_line.h"
#include "platform/backends/terminal/terminal_backend.h"
#include "platform/run_end.h"
#include "pseudo_terminal.h"
#include "test_helpers.h"

namespace vren {
namespace {

using test::Clock;
using test::elapsed_ms;
using test::ext;
using test::Later;
using test::PseudoTerminal;

class SlowLineTest : public testing::Test {
protected:
    void SetUp() override { clearBreak(); }
    void TearDown() override { clearBreak(); }

    std::unique_ptr<Backend> open(TerminalAbilities abilities = {ColourMode::ansi16, Characters::utf8,
                                                                 PictureChoice::blocks}) {
        return makeTerminalBackendOn(screen, pty.path, abilities);
    }
    // Polls as a waiting caller does, until a key comes (at most 3 s).
    static std::string waitForKey(Backend& backend) {
        const auto start = Clock::now();
        backend.endWaitsBy(start + std::chrono::seconds(3));
        while (elapsed_ms(start) < 3000) {
            if (std::string key = backend.deviceKeyboard()->readKey(); !key.empty()) return key;
        }
        return "<none>";
    }

    PseudoTerminal pty;
    Screen screen;
};

TEST_F(SlowLineTest, ASequenceWhoseBytesComeApartIsStillItsKey) {
    const struct {
        const char* name;
        const char* first;
        const char* rest;
        std::string key;
    } cases[] = {
        {"Up cut after its ESC", "\x1b", "[A", ext(72)},
        {"Up cut after ESC [", "\x1b[", "A", ext(72)},
        {"Delete cut in its number", "\x1b[3", "~", ext(83)},
        {"Alt-X cut after its ESC", "\x1b", "x", ext(45)},
    };
    for (const auto& c : cases) {
        const auto backend = open();
        Keyboard& keys = *backend->deviceKeyboard();
        pty.type(c.first);
        const Later line(400, [&] { pty.type(c.rest); });
        EXPECT_EQ(waitForKey(*backend), c.key) << c.name;
        EXPECT_EQ(keys.readKey(), "") << c.name << ": nothing else came of it";
    }
}

TEST_F(SlowLineTest, ALoneEscapeActsWithinASecond) {
    const auto backend = open();
    pty.type("\x1b");
    const auto start = Clock::now();
    EXPECT_EQ(waitForKey(*backend), "\x1b");
    EXPECT_GE(elapsed_ms(start), 400) << "it waited for a sequence's rest";
    EXPECT_LT(elapsed_ms(start), 1000);
    const Later typist(600, [&] { pty.type("y"); });
    EXPECT_EQ(waitForKey(*backend), "y") << "a key long after is a key of its own";
}

TEST_F(SlowLineTest, EscdelayChangesTheWait) {
    const auto backend = makeTerminalBackendOn(screen, pty.path, {ColourMode::ansi16, Characters::utf8,
                                                                  PictureChoice::blocks},
                                               std::chrono::milliseconds(50));
    pty.type("\x1b");
    const auto start = Clock::now();
    EXPECT_EQ(waitForKey(*backend), "\x1b");
    EXPECT_LT(elapsed_ms(start), 300);
}

// A wait for a key returns by the deadline it is given, with no key.
TEST_F(SlowLineTest, AWaitEndsByItsDeadline) {
    const auto backend = open();
    Keyboard& keys = *backend->deviceKeyboard();
    EXPECT_EQ(keys.readKey(), "");
    const auto start = Clock::now();
    backend->endWaitsBy(Clock::now() + std::chrono::milliseconds(300));
    EXPECT_EQ(keys.readKey(), "");
    EXPECT_GE(elapsed_ms(start), 250);
    EXPECT_LT(elapsed_ms(start), 1500);
}

// A client that speaks telnet gets the character-mode server's answers; its
// commands type nothing, and its window size is the one drawn for.
TEST_F(SlowLineTest, ATelnetClientIsAnsweredAndDrawnForAtItsSize) {
    const auto backend = open({ColourMode::bbs, Characters::cp437});
    screen.enterGraphicsMode();
    // IAC WILL TTYPE, IAC WILL NAWS, IAC DO SGA, IAC DO ECHO, then the size
    // 60 x 20 and a key with a NOP before it.
    using namespace std::string_literals;
    pty.type("\xFF\xFB\x18\xFF\xFB\x1F\xFF\xFD\x03\xFF\xFD\x01"
             "\xFF\xFA\x1F\x00\x3C\x00\x14\xFF\xF0"
             "\xFF\xF1"
             "k"s);
    EXPECT_EQ(waitForKey(*backend), "k");
    EXPECT_FALSE(breakPending()) << "the 3 of IAC DO 3 is no Ctrl-C";
    backend->present();
    const std::string sent = pty.output();
    EXPECT_TRUE(sent.starts_with("\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x1F\xFF\xFE\x18")) << "WILL ECHO, WILL SGA, DO NAWS, "
                                                                                     "DONT TTYPE";
    EXPECT_NE(sent.find("vrenmess needs a terminal of 80 x 24 (this one is 60 x 20)"), std::string::npos)
        << "the client's size, not the line's 80 x 25";
}

TEST_F(SlowLineTest, APlainLineGetsNoTelnet) {
    const auto backend = open({ColourMode::bbs, Characters::cp437});
    screen.enterGraphicsMode();
    pty.type("a\xFF");
    EXPECT_EQ(waitForKey(*backend), "a");
    EXPECT_EQ(waitForKey(*backend), "\xFF") << "the PC character 255";
    backend->present();
    EXPECT_EQ(pty.output().find('\xFF'), std::string::npos) << "nothing of telnet is sent";
}

}  // namespace
}  // namespace vren
