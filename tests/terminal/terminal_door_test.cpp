// The composer as a BBS door: behind socat on 127.0.0.1, with a CP437
// locale, reached by a CP437 client (the tests' own, in a tmux pane): the
// frames arrive as PC characters, and the message typed at the client is
// what the outgoing file keeps.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "sample_in_tmux.h"
#include "test_helpers.h"

#ifndef VRENMESS_BIN
#define VRENMESS_BIN "vrenmess"
#endif
#ifndef CP437_CLIENT_BIN
#define CP437_CLIENT_BIN "cp437_client"
#endif

namespace vren::test {
namespace {

bool haveSocat() { return std::system("command -v socat >/dev/null 2>&1") == 0; }

// The parameters of colour sequences ("ESC [ ... m") that an ANSI-BBS
// terminal does not take: anything but 0, 1 (bold), 5 (blink), 30-37, 40-47.
std::string colourCodesBeyondBbs(const std::string& line) {
    std::string beyond;
    for (std::size_t at = line.find("\x1b["); at != std::string::npos; at = line.find("\x1b[", at + 1)) {
        const std::size_t end = line.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || line[end] != 'm') continue;
        std::istringstream parameters(line.substr(at + 2, end - at - 2));
        for (std::string code; std::getline(parameters, code, ';');) {
            const int n = code.empty() ? 0 : std::stoi(code);
            if (!(n == 0 || n == 1 || n == 5 || (n >= 30 && n <= 37) || (n >= 40 && n <= 47))) beyond += code + " ";
        }
    }
    return beyond;
}

class DoorBehindSocat : public SampleDriveInTmux {
protected:
    void SetUp() override {
        if (!haveSocat()) GTEST_SKIP() << "socat is not installed";
        SampleDriveInTmux::SetUp();
    }
    void TearDown() override {
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
        SampleDriveInTmux::TearDown();
    }

    // socat, waiting for one connection, runs the composer on a terminal of
    // its own with a CP437 locale that is not installed.
    // `environment` is added to the door's ("VREN_IDLE=1"). A line for a
    // telnet client is raw from the start (socat's rawer), as a BBS's is:
    // a terminal's own line rules would take the client's opening for keys
    // (its 3 for Ctrl-C) before the composer has started.
    enum class Line { cooked, raw };
    // socat listens on a port of 127.0.0.1 it chooses itself, so no other
    // program can take the port between its choice and the listening; the
    // port it names is returned (0: socat did not listen).
    int startDoor(bool errorsToFile = true, const std::string& environment = "", Line mode = Line::cooked) {
        std::ofstream(work / "door.sh") << "cd " << shellQuoted(drive.root().string()) << "\n"
                                        << "export VREN_DISPLAY=terminal VREN_DRIVE="
                                        << shellQuoted(drive.root().string()) << " LC_ALL=en_US.CP437 TERM=ansi\n"
                                        << "unset VREN_KEYS VREN_SCREENSHOT VREN_CHARSET LANG LC_CTYPE NO_COLOR\n"
                                        << (environment.empty() ? "" : "export " + environment + "\n")
                                        << shellQuoted(VRENMESS_BIN) << " '\\GFX\\'"
                                        << (errorsToFile ? " 2>" + shellQuoted((work / "errors.txt").string()) : "")
                                        << "\n"
                                        << "echo $? > " << shellQuoted((work / "status.txt").string()) << "\n"
                                        // socat ends the line at once when its child ends with a
                                        // failure's status, and may drop what the child wrote
                                        // last; the shell stays a moment, as a BBS does, so the
                                        // line carries all of it.
                                        << "sleep 0.5\n";
        const std::string listen = "TCP-LISTEN:0,bind=127.0.0.1";
        const std::string log = (work / "socat.log").string();
        // Standard error on the line too, as a door's is.
        const std::string program =
            "EXEC:sh " + (work / "door.sh").string() + ",pty,setsid,ctty,stderr" + (mode == Line::raw ? ",rawer" : "");
        server = ::fork();
        if (server == 0) {
            ::execlp("socat", "socat", "-d", "-d", "-lf", log.c_str(), listen.c_str(), program.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return listeningPort(log);
    }
    // The port socat's log says it listens on, once it does (10 s at most).
    int listeningPort(const std::string& log) {
        const std::string listening = "listening on AF=2 127.0.0.1:";
        for (int tries = 0; tries < 200; ++tries) {
            const std::string text = readWholeFile(log);
            if (const std::size_t at = text.find(listening); at != std::string::npos) {
                return std::atoi(text.c_str() + at + listening.size());
            }
            if (::waitpid(server, nullptr, WNOHANG) == server) return server = -1, 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    // The client, and the pane kept open after the door has closed the line.
    enum class Client { plain, telnet };
    std::unique_ptr<TmuxPane> startClient(int port, Client client = Client::plain) {
        std::ofstream(work / "client.sh") << "export LANG=C.UTF-8\n"
                                          << shellQuoted(CP437_CLIENT_BIN) << " " << port << " "
                                          << shellQuoted((work / "line.log").string())
                                          << (client == Client::telnet ? " --telnet" : "") << "\n"
                                          << "echo 'line closed'\nsleep 60\n";
        return std::make_unique<TmuxPane>(work / "socket", 80, 25, (work / "client.sh").string());
    }

    bool waitForOutgoing() const {
        for (int tries = 0; tries < 200; ++tries) {
            if (drive.exists("VREN/VREN-OUT.DAT") && readWholeFile(drive.path("VREN/VREN-OUT.DAT")).size() >= 1526) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The door's exit status, once it has ended (10 seconds at most).
    int doorStatus() const {
        for (int tries = 0; tries < 200; ++tries) {
            const std::string text = readWholeFile(work / "status.txt");
            if (!text.empty() && text.back() == '\n') return std::stoi(text);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    // Line `n` (from 1) of the message in the outgoing record.
    std::string outgoingLine(int n) const {
        const std::string outgoing = readWholeFile(drive.path("VREN/VREN-OUT.DAT"));
        const std::size_t body = outgoing.find("VRENMESS=");
        if (body == std::string::npos) return "<no message>";
        return outgoing.substr(body + 9 + 70 * static_cast<std::size_t>(n - 1), 70);
    }

    pid_t server = -1;
};

TEST_F(DoorBehindSocat, FramesArriveAsPcCharactersAndTheTypedMessageIsKept) {
    const int port = startDoor();
    ASSERT_GT(port, 0) << readWholeFile(work / "socat.log");
    const auto pane = startClient(port);
    ASSERT_TRUE(pane->waitFor("F7-Subj")) << pane->screen();
    ASSERT_TRUE(pane->waitFor("DESMOND")) << pane->screen();

    // Overwrites "*>MA" of the first quoted line; the e acute arrives as the
    // PC's byte 130, which the line editor does not take.
    pane->sendKeys("-l 'HI \xC3\xA9X'");
    ASSERT_TRUE(pane->waitFor("HI XRGOT,")) << pane->screen();
    pane->sendKeys("F2");
    ASSERT_TRUE(pane->waitFor("Happy with this message to desmond ? (Y or N)")) << pane->screen();
    const auto text = pane->lines();
    ASSERT_GE(text.size(), 8u);
    EXPECT_NE(text[3].find("\u250C"), std::string::npos) << "the dialog's frame, shown by the client\n"
                                                        << pane->screen();

    const std::string line = readWholeFile(work / "line.log");
    EXPECT_NE(line.find("\xDA\xC4\xC4"), std::string::npos) << "PC box characters on the line";
    EXPECT_NE(line.find('\xDF'), std::string::npos) << "PC half blocks on the line";
    EXPECT_EQ(line.find("\xE2\x94"), std::string::npos) << "no UTF-8 on the line";
    EXPECT_EQ(line.find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
    EXPECT_EQ(colourCodesBeyondBbs(line), "") << "the colours as ANSI-BBS terminals take them";
    EXPECT_NE(line.find("\x1b[0;1;"), std::string::npos) << "bold for bright";

    pane->sendKeys("Y");
    ASSERT_TRUE(pane->waitFor("press any key")) << pane->screen();
    pane->sendKeys("Enter");
    ASSERT_TRUE(waitForOutgoing()) << pane->screen();
    const std::string outgoing = readWholeFile(drive.path("VREN/VREN-OUT.DAT"));
    EXPECT_NE(outgoing.find("HI XRGOT,"), std::string::npos) << outgoing;
    EXPECT_EQ(outgoing.find('\x82'), std::string::npos) << "the e acute is not taken";
    EXPECT_EQ(readWholeFile(work / "errors.txt"), "");
}

// A BBS client that speaks telnet: its opening negotiation (with the 3 of
// IAC DO 3 that is Ctrl-C as a byte) and the NOPs it puts between keys type
// nothing, its Enter (CR NUL, or CR LF) is one Enter, and it is told that
// the door echoes and suppresses go-ahead, so it sends each key as typed.
TEST_F(DoorBehindSocat, ATelnetClientTypesWhatItsPlayerTypes) {
    const int port = startDoor(true, "", Line::raw);
    ASSERT_GT(port, 0) << readWholeFile(work / "socat.log");
    const auto pane = startClient(port, Client::telnet);
    ASSERT_TRUE(pane->waitFor("F7-Subj")) << pane->screen();
    ASSERT_TRUE(pane->waitFor("DESMOND")) << pane->screen();
    pane->sendKeys("-l HI");
    ASSERT_TRUE(pane->waitFor("HIMARGOT,")) << pane->screen();
    pane->sendKeys("Enter");
    pane->sendKeys("-l AB");
    pane->sendKeys("C-j");
    pane->sendKeys("-l CD");
    ASSERT_TRUE(pane->waitFor("C  3 L  3")) << "two Enters, each once\n" << pane->screen();
    pane->sendKeys("F2");
    ASSERT_TRUE(pane->waitFor("Happy with this message to desmond ? (Y or N)")) << pane->screen();
    pane->sendKeys("Y");
    ASSERT_TRUE(pane->waitFor("press any key")) << pane->screen();
    pane->sendKeys("Enter");
    ASSERT_TRUE(waitForOutgoing()) << pane->screen();
    EXPECT_TRUE(outgoingLine(1).starts_with("HIMARGOT,")) << outgoingLine(1);
    EXPECT_TRUE(outgoingLine(2).starts_with("AB")) << outgoingLine(2);
    EXPECT_TRUE(outgoingLine(3).starts_with("CD")) << outgoingLine(3);
    EXPECT_EQ(doorStatus(), 0);
    const std::string line = readWholeFile(work / "line.log");
    EXPECT_NE(line.find("\xFF\xFB\x01"), std::string::npos) << "IAC WILL ECHO";
    EXPECT_NE(line.find("\xFF\xFB\x03"), std::string::npos) << "IAC WILL SGA";
    EXPECT_NE(line.find("\xFF\xFE\x18"), std::string::npos) << "IAC DONT TTYPE: refused";
    EXPECT_EQ(readWholeFile(work / "errors.txt"), "");
}

// A caller who walks away: after VREN_IDLE minutes without a key the run
// ends as a hang-up does, the draft kept, and one line says why.
TEST_F(DoorBehindSocat, AnIdleCallerIsLetGo) {
    const TempDrive state;
    const int port =
        startDoor(true, "VREN_IDLE=0.02 XDG_STATE_HOME=" + shellQuoted(state.root().string()), Line::raw);
    ASSERT_GT(port, 0) << readWholeFile(work / "socat.log");
    const auto pane = startClient(port, Client::telnet);
    ASSERT_TRUE(pane->waitFor("F7-Subj")) << pane->screen();
    pane->sendKeys("-l HI");
    ASSERT_TRUE(pane->waitFor("HIMARGOT,")) << pane->screen();
    const auto typed = std::chrono::steady_clock::now();
    ASSERT_TRUE(pane->waitFor("line closed")) << pane->screen();
    const auto idle = std::chrono::steady_clock::now() - typed;
    EXPECT_GE(idle, std::chrono::milliseconds(1000)) << "1.2 s after the last key";
    EXPECT_EQ(doorStatus(), 129) << "as a hang-up";
    const std::string errors = readWholeFile(work / "errors.txt");
    EXPECT_TRUE(errors.starts_with("vrenmess: no key for too long (VREN_IDLE): the unsent message is kept in " +
                                   state.root().string()))
        << errors;
    EXPECT_EQ(occurrences(errors, "\n"), 1) << errors;
    EXPECT_FALSE(drive.exists("VREN/VREN-OUT.DAT")) << "nothing is sent";
    bool kept = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(state.root())) {
        kept = kept || (entry.is_regular_file() && readWholeFile(entry.path()).find("HIMARGOT,") != std::string::npos);
    }
    EXPECT_TRUE(kept) << "the draft holds what was typed";
}

// A failure at a BBS client: the failure line on the picture, the key wait,
// then the screen cleared (there is no screen of its own to leave) and the
// failure line once, with standard error's, and no prompt left over.
TEST_F(DoorBehindSocat, AFailureLeavesTheFailureLineOnce) {
    std::filesystem::remove(drive.path("VREN/CHARS.SET"));
    const int port = startDoor(false);
    ASSERT_GT(port, 0) << readWholeFile(work / "socat.log");
    const auto pane = startClient(port);
    ASSERT_TRUE(pane->waitFor("Hit any key to return to system")) << pane->screen();
    ASSERT_TRUE(pane->pressUntil("x", "line closed")) << pane->screen();
    const std::string after = pane->screen();
    EXPECT_EQ(occurrences(after, "File not found in line No line number in module VRENMESS"), 1) << after;
    EXPECT_EQ(occurrences(after, "vrenmess: \\VREN\\CHARS.SET ("), 1) << after;
    EXPECT_EQ(occurrences(after, "Hit any key"), 0) << after;
    EXPECT_EQ(after.find("\u2580"), std::string::npos) << "nothing of the picture stays\n" << after;
}

}  // namespace
}  // namespace vren::test
