#include "platform/backends/terminal/telnet_line.h"

#include <algorithm>

namespace vren {
namespace {

using namespace telnet;

// A subnegotiation longer than this is skipped without keeping its bytes.
constexpr std::size_t kLongestSubnegotiation = 64;
// A window reported larger than this is taken as this large.
constexpr int kLargestWindow = 500;

// The options the composer takes on itself when asked, and those it lets
// the client take on.
bool weDo(unsigned char option) { return option == kBinary || option == kEcho || option == kSuppressGoAhead; }
bool theyMay(unsigned char option) {
    return option == kBinary || option == kSuppressGoAhead || option == kWindowSize;
}

void send(std::string& replies, unsigned char verb, unsigned char option) {
    replies += static_cast<char>(kIac);
    replies += static_cast<char>(verb);
    replies += static_cast<char>(option);
}

int bigEndian(unsigned char high, unsigned char low) { return high << 8 | low; }

}  // namespace

void TelnetLine::take(std::string_view bytes, std::string& typed, std::string& replies) {
    for (const char ch : bytes) takeByte(static_cast<unsigned char>(ch), typed, replies);
}

void TelnetLine::takeByte(unsigned char byte, std::string& typed, std::string& replies) {
    switch (state_) {
    case State::data:
        if (byte == kIac) {
            state_ = State::command;
        } else if (afterCr_ && (byte == '\0' || byte == '\n')) {
            afterCr_ = false;
        } else {
            afterCr_ = active_ && byte == '\r';
            typed += static_cast<char>(byte);
        }
        return;
    case State::command:
        if (!active_ && (byte < kSe || byte == kIac)) {
            // A byte 255 the client typed, not a command: the line stays plain.
            state_ = State::data;
            typed += static_cast<char>(kIac);
            if (byte == kIac) {
                typed += static_cast<char>(kIac);
            } else {
                takeByte(byte, typed, replies);
            }
            return;
        }
        if (!active_) begin(replies);
        command(byte, typed);
        return;
    case State::option:
        state_ = State::data;
        negotiate(verb_, byte, replies);
        return;
    case State::subOption:
        subOption_ = byte;
        subData_.clear();
        state_ = State::subData;
        return;
    case State::subData:
        if (byte == kIac) {
            state_ = State::subCommand;
        } else if (subData_.size() < kLongestSubnegotiation) {
            subData_ += static_cast<char>(byte);
        }
        return;
    case State::subCommand:
        if (byte == kIac) {
            state_ = State::subData;
            if (subData_.size() < kLongestSubnegotiation) subData_ += static_cast<char>(kIac);
            return;
        }
        // IAC SE ends it; any other command ends a broken one too, and is
        // acted on, so that a client that never sends SE types again.
        endSubnegotiation();
        if (byte == kSe) {
            state_ = State::data;
        } else {
            command(byte, typed);
        }
        return;
    }
}

void TelnetLine::command(unsigned char byte, std::string& typed) {
    state_ = State::data;
    switch (byte) {
    case kIac:
        typed += static_cast<char>(kIac);
        afterCr_ = false;
        return;
    case kWill:
    case kWont:
    case kDo:
    case kDont:
        verb_ = byte;
        state_ = State::option;
        return;
    case kSb: state_ = State::subOption; return;
    default: return;  // NOP, AYT, GA, a break...: nothing typed
    }
}

// The client has spoken telnet: the composer says what it does, once.
void TelnetLine::begin(std::string& replies) {
    active_ = true;
    for (const unsigned char option : {kEcho, kSuppressGoAhead}) {
        options_.ours[option] = true;
        send(replies, kWill, option);
    }
    options_.theirs[kWindowSize] = true;
    send(replies, kDo, kWindowSize);
}

// Answers a request only when it changes an option, so that two sides that
// agree never answer each other's answers.
void TelnetLine::negotiate(unsigned char verb, unsigned char option, std::string& replies) {
    bool& ours = options_.ours[option];
    bool& theirs = options_.theirs[option];
    switch (verb) {
    case kDo:
        if (!weDo(option)) {
            send(replies, kWont, option);
        } else if (!ours) {
            ours = true;
            send(replies, kWill, option);
        }
        return;
    case kDont:
        if (ours) send(replies, kWont, option);
        ours = false;
        return;
    case kWill:
        if (!theyMay(option)) {
            send(replies, kDont, option);
        } else if (!theirs) {
            theirs = true;
            send(replies, kDo, option);
        }
        return;
    case kWont:
        if (theirs) send(replies, kDont, option);
        theirs = false;
        return;
    default: return;
    }
}

void TelnetLine::endSubnegotiation() {
    if (subOption_ != kWindowSize || subData_.size() != 4) return;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(subData_[i]); };
    const int columns = bigEndian(byte(0), byte(1)), rows = bigEndian(byte(2), byte(3));
    if (columns == 0 || rows == 0) return;  // the client does not know its size
    windowSize_ = TerminalSize{std::min(columns, kLargestWindow), std::min(rows, kLargestWindow)};
}

void TelnetLine::dropWait(std::string& typed) {
    if (!holdsByte()) return;
    typed += static_cast<char>(kIac);
    state_ = State::data;
}

std::string TelnetLine::escapeForLine(std::string bytes) const {
    if (!active_ || bytes.find(static_cast<char>(kIac)) == std::string::npos) return bytes;
    std::string out;
    out.reserve(bytes.size() + 16);
    for (const char ch : bytes) {
        out += ch;
        if (static_cast<unsigned char>(ch) == kIac) out += ch;
    }
    return out;
}

}  // namespace vren
