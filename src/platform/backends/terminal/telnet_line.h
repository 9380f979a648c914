// Telnet on the line of a door: a BBS or a telnet client reaches the
// composer through a program (socat, the BBS's own) that copies the bytes
// of a network line onto its terminal as they come, telnet commands
// included. This filter stands in front of the key decoder: bytes from the
// line in, typed bytes out, with the replies to send back and the window
// size the client reports.
//
// It stays out of the way until the client speaks telnet (IAC followed by a
// command): a plain line is passed on unchanged and nothing is sent. From
// then on
//   - IAC IAC is the byte 255; IAC NOP, AYT, GA and the other commands type
//     nothing; a subnegotiation (IAC SB ... IAC SE) is skipped whole;
//   - the composer acts as a character-mode server: it offers to echo and
//     to suppress go-ahead (so the client sends each key as it is typed and
//     shows nothing itself), asks for the window size (NAWS), takes 8-bit
//     binary both ways, and refuses every other option;
//   - CR NUL and CR LF, the two ways a client sends Enter, are one CR;
//   - a byte 255 in what is sent to the client goes out as IAC IAC
//     (escapeForLine).
// Pure and fed in pieces: a command broken across two reads is finished by
// the next one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backends/terminal/terminal_frame.h"

namespace vren {

namespace telnet {
constexpr unsigned char kSe = 240;    // end of a subnegotiation
constexpr unsigned char kNop = 241;
constexpr unsigned char kSb = 250;    // start of a subnegotiation
constexpr unsigned char kWill = 251;
constexpr unsigned char kWont = 252;
constexpr unsigned char kDo = 253;
constexpr unsigned char kDont = 254;
constexpr unsigned char kIac = 255;   // "interpret as command"

constexpr unsigned char kBinary = 0;
constexpr unsigned char kEcho = 1;
constexpr unsigned char kSuppressGoAhead = 3;
constexpr unsigned char kTerminalType = 24;
constexpr unsigned char kWindowSize = 31;  // NAWS
}  // namespace telnet

class TelnetLine {
public:
    // Takes the next bytes from the line: what they type is appended to
    // `typed`, what the composer answers to `replies`.
    void take(std::string_view bytes, std::string& typed, std::string& replies);

    // Whether the client has spoken telnet.
    bool active() const { return active_; }
    // The window size the client last reported (NAWS), if it did.
    std::optional<TerminalSize> windowSize() const { return windowSize_; }

    // Whether a byte 255 on a line that has not spoken telnet waits to see
    // whether a command follows; dropWait() then types it as it is (the
    // escape wait is over without more bytes).
    bool holdsByte() const { return !active_ && state_ == State::command; }
    void dropWait(std::string& typed);

    // `bytes` as they go on the line: byte 255 doubled once telnet is spoken.
    std::string escapeForLine(std::string bytes) const;

private:
    enum class State { data, command, option, subOption, subData, subCommand };
    // The options each side has on: the composer's (WILL) and the client's (DO).
    struct Options {
        std::array<bool, 256> ours{};
        std::array<bool, 256> theirs{};
    };

    void takeByte(unsigned char byte, std::string& typed, std::string& replies);
    void command(unsigned char byte, std::string& typed);
    void begin(std::string& replies);
    void negotiate(unsigned char verb, unsigned char option, std::string& replies);
    void endSubnegotiation();

    bool active_ = false;
    State state_ = State::data;
    bool afterCr_ = false;  // the last byte typed was CR: a NUL or LF after it is part of it
    unsigned char verb_ = 0;
    unsigned char subOption_ = 0;
    std::string subData_;
    Options options_;
    std::optional<TerminalSize> windowSize_;
};

}  // namespace vren
