// Telnet on a door's line: what the client's bytes type, what the composer
// answers, the window size, and a plain line left alone.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/backends/terminal/escape_wait.h"
#include "platform/backends/terminal/telnet_line.h"

namespace vren {
namespace {

// Telnet bytes written by name: "IAC DO 3" and the like are easier to read
// than their numbers. "<n>" is the byte n; blanks only part the names.
std::string bytes(std::string_view spelled) {
    static const std::pair<std::string_view, unsigned char> kNames[] = {
        {"IAC", 255}, {"DONT", 254}, {"DO", 253}, {"WONT", 252}, {"WILL", 251}, {"SB", 250}, {"GA", 249},
        {"AYT", 246}, {"IP", 244},   {"NOP", 241}, {"SE", 240},  {"ECHO", 1},   {"SGA", 3},  {"TTYPE", 24},
        {"NAWS", 31}, {"BINARY", 0}, {"LINEMODE", 34}};
    std::string out;
    std::size_t at = 0;
    while (at < spelled.size()) {
        // Blanks are dropped, so a space that the client types cannot be spelled here; it would
        // have to be added outside the call.
        if (spelled[at] == ' ') {
            ++at;
            continue;
        }
        // The number form is how a NUL gets in: a literal "\0" would end the view that is built
        // from a C string. It needs a decimal number and the closing '>'.
        if (spelled[at] == '<') {
            const std::size_t end = spelled.find('>', at);
            out += static_cast<char>(std::stoi(std::string(spelled.substr(at + 1, end - at - 1))));
            at = end + 1;
            continue;
        }
        bool named = false;
        for (const auto& [name, value] : kNames) {
            // A name counts only when a blank or the end follows it, so "DONT" is not read as DO
            // plus "NT", whatever the order of the table. What stands before it is not checked:
            // "xSE" gives an x and the byte 240.
            if (spelled.substr(at).starts_with(name) &&
                (at + name.size() == spelled.size() || spelled[at + name.size()] == ' ')) {
                out += static_cast<char>(value);
                at += name.size();
                named = true;
                break;
            }
        }
        // Anything else is passed on one character at a time, so "\r" and "\n" can stand among the
        // names.
        if (!named) out += spelled[at++];
    }
    return out;
}

// The answer to the client's first telnet command, whatever that command is; a NOP is enough. It
// must stay defined above kCases, whose rows copy it while the globals of this file are
// initialised in order.
const std::string kOffer = bytes("IAC WILL ECHO IAC WILL SGA IAC DO NAWS");

struct LineCase {
    const char* name;
    // Each piece is one call of take(), so a cut between two pieces tests what the line remembers
    // from one read to the next.
    std::vector<std::string> pieces;  // as the reads bring them
    std::string typed;
    std::string replies;
};

// The plain-line rows expect no reply at all, while the telnet rows begin with kOffer and then
// list what the requests add. An accepted offer, such as DO ECHO after WILL ECHO, adds nothing;
// answering it could set two ends replying to each other for ever.
const LineCase kCases[] = {
    {"a plain line is left alone", {"hi\r\n\r" + std::string(1, '\0') + "x"}, "hi\r\n\r" + std::string(1, '\0') + "x", ""},
    {"a byte 255 typed on a plain line stays", {"a\xFF" "b\xFF\xFF"}, "a\xFF" "b\xFF\xFF", ""},
    {"a client's usual opening",
     {bytes("IAC WILL TTYPE IAC WILL NAWS IAC DO SGA IAC DO ECHO")},
     "",
     kOffer + bytes("IAC DONT TTYPE")},
    {"Ctrl-C's 3 inside IAC DO 3 types nothing", {bytes("IAC DO SGA")}, "", kOffer},
    {"a NOP in the middle of a word", {bytes("IAC DO ECHO") + "wo" + bytes("IAC NOP") + "rd"}, "word", kOffer},
    {"IAC IAC is the byte 255", {bytes("IAC NOP a IAC IAC b")}, "a\xFF" "b", kOffer},
    {"AYT, IP and GA type nothing", {bytes("IAC AYT x IAC IP y IAC GA")}, "xy", kOffer},
    {"CR NUL and CR LF are one Enter", {bytes("IAC NOP a\r<0>b\r\nc\rd")}, "a\rb\rc\rd", kOffer},
    {"CR and its LF in two reads", {bytes("IAC NOP a\r"), "\nb"}, "a\rb", kOffer},
    {"a command broken across reads", {bytes("IAC"), bytes("DO"), bytes("ECHO x")}, "x", kOffer},
    {"a subnegotiation is skipped whole", {bytes("IAC SB TTYPE <0> VT100 IAC SE ok")}, "ok", kOffer},
    {"IAC IAC inside a subnegotiation", {bytes("IAC SB TTYPE IAC IAC IAC SE ok")}, "ok", kOffer},
    {"a subnegotiation without SE ends at the next command",
     {bytes("IAC SB TTYPE abc IAC NOP ok")},
     "ok",
     kOffer},
    {"what it does not do is refused",
     {bytes("IAC DO TTYPE IAC WILL LINEMODE IAC DO LINEMODE")},
     "",
     kOffer + bytes("IAC WONT TTYPE IAC DONT LINEMODE IAC WONT LINEMODE")},
    {"binary is taken both ways", {bytes("IAC DO BINARY IAC WILL BINARY")}, "", kOffer + bytes("IAC WILL BINARY IAC DO BINARY")},
    {"an answer to an answer is none",
     {bytes("IAC DO ECHO IAC DO SGA IAC WILL NAWS IAC DO ECHO")},
     "",
     kOffer},
    {"a refused offer is acknowledged once",
     {bytes("IAC DONT ECHO IAC DONT ECHO IAC WONT NAWS IAC WONT NAWS")},
     "",
     kOffer + bytes("IAC WONT ECHO IAC DONT NAWS")},
    {"asked again after a refusal",
     {bytes("IAC DONT ECHO IAC DO ECHO")},
     "",
     kOffer + bytes("IAC WONT ECHO IAC WILL ECHO")},
};

TEST(TelnetLine, TypesWhatTheClientTypedAndAnswersItsRequests) {
    for (const LineCase& c : kCases) {
        TelnetLine line;
        std::string typed, replies;
        // take() appends to both strings, so they hold the sum over the pieces when they are
        // compared.
        for (const std::string& piece : c.pieces) line.take(piece, typed, replies);
        EXPECT_EQ(typed, c.typed) << c.name;
        EXPECT_EQ(replies, c.replies) << c.name;
    }
}

TEST(TelnetLine, TakesTheWindowSizeTheClientReports) {
    const struct {
        const char* name;
        std::string bytes;
        std::optional<TerminalSize> size;
    } cases[] = {
        {"80 x 25", bytes("IAC SB NAWS <0> <80> <0> <25> IAC SE"), TerminalSize{80, 25}},
        {"132 x 43, in two reads", bytes("IAC SB NAWS <0> <132> <0> <43> IAC SE"), TerminalSize{132, 43}},
        {"a width of 255, doubled", bytes("IAC SB NAWS <0> IAC IAC <0> <30> IAC SE"), TerminalSize{255, 30}},
        {"a size it does not know", bytes("IAC SB NAWS <0> <0> <0> <0> IAC SE"), std::nullopt},
        {"a size too short", bytes("IAC SB NAWS <0> <80> <25> IAC SE"), std::nullopt},
        {"a huge one is cut", bytes("IAC SB NAWS IAC IAC IAC IAC IAC IAC IAC IAC IAC SE"), TerminalSize{500, 500}},
        {"another option's subnegotiation", bytes("IAC SB TTYPE <0> <80> <0> <25> IAC SE"), std::nullopt},
    };
    for (const auto& c : cases) {
        TelnetLine line;
        std::string typed, replies;
        // The cut falls inside the report. For 80 x 25 there are 9 bytes and half is 4, so the
        // first read ends between the two bytes of the width. For the width of 255 it is 5 of 10,
        // between the two halves of a doubled IAC.
        const std::size_t half = c.bytes.size() / 2;
        line.take(std::string_view(c.bytes).substr(0, half), typed, replies);
        line.take(std::string_view(c.bytes).substr(half), typed, replies);
        // Each side is two bytes, high one first: <0> <132> is 0 * 256 + 132 = 132. Four doubled
        // IACs make 65535 x 65535, which is cut to 500 x 500. A zero size or three bytes instead
        // of four leave no size.
        EXPECT_EQ(line.windowSize(), c.size) << c.name;
        EXPECT_EQ(typed, "") << c.name;
    }
}

TEST(TelnetLine, DoublesTheByte255OnlyOnceTelnetIsSpoken) {
    TelnetLine line;
    // The literal is split because "\xFFb" would be read as one longer hex escape.
    const std::string frame = "a\xFF" "b";
    EXPECT_EQ(line.escapeForLine(frame), frame) << "a plain line";
    std::string typed, replies;
    // One command is enough to switch the line over, after which a 255 in the output has to be
    // doubled or the client would take it for an IAC.
    line.take(bytes("IAC NOP"), typed, replies);
    EXPECT_TRUE(line.active());
    EXPECT_EQ(line.escapeForLine(frame), "a\xFF\xFF" "b");
}

TEST(TelnetLine, AByte255AtTheEndOfAPlainLineWaitsForTheNextByte) {
    TelnetLine line;
    std::string typed, replies;
    line.take("a\xFF", typed, replies);
    EXPECT_EQ(typed, "a");
    // The 255 may be the start of a command, so it is held back from `typed` until more comes or
    // the caller gives up waiting.
    EXPECT_TRUE(line.holdsByte());
    line.dropWait(typed);
    EXPECT_EQ(typed, "a\xFF") << "nothing more came: it is the PC character 255";
    // The released 255 is no longer part of a command: the b after it is typed, and no offer is
    // sent.
    line.take("b", typed, replies);
    EXPECT_EQ(typed, "a\xFF" "b");
    EXPECT_EQ(replies, "");
}

TEST(EscapeWait, WaitsFromTheLastByteAndDecidesOnceItIsOver) {
    using std::chrono::milliseconds;
    // The epoch will do, since only the distance between the two times counts. The current time is
    // passed in, so the test does not have to sleep.
    const KeyClock::time_point byte{};  // when the last byte came
    const struct {
        const char* name;
        milliseconds wait;
        milliseconds since;  // from the last byte to now
        milliseconds left;
    } cases[] = {
        {"just come", milliseconds(500), milliseconds(0), milliseconds(500)},
        {"0.4 s after the ESC of a slow line", milliseconds(500), milliseconds(400), milliseconds(100)},
        {"the wait is over", milliseconds(500), milliseconds(500), milliseconds(0)},
        {"long over", milliseconds(500), milliseconds(3000), milliseconds(0)},
        {"ESCDELAY=25", milliseconds(25), milliseconds(10), milliseconds(15)},
        {"ESCDELAY=0 decides at once", milliseconds(0), milliseconds(0), milliseconds(0)},
    };
    for (const auto& c : cases) {
        // What is left is the wait less the time gone by, and not below zero: 500 - 400 = 100, 25
        // - 10 = 15, and 500 - 3000 gives 0.
        EXPECT_EQ(escapeWaitLeft(byte, byte + c.since, c.wait), c.left) << c.name;
    }
}

}  // namespace
}  // namespace vren
