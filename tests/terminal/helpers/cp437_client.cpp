// A BBS client for the tests: connects to 127.0.0.1 PORT, shows what the
// door sends (CP437 and ANSI) in the terminal it runs in as UTF-8, and sends
// what is typed there (UTF-8) as CP437 bytes. Every byte received is also
// appended to LOG as it came. Ends when the door closes the line.
//   cp437_client PORT LOG [--telnet]
// With --telnet it speaks telnet as BBS clients do: it opens with their
// usual negotiation and its window size (80 x 25), shows no telnet command,
// sends Enter (CR) as CR NUL and Ctrl-J as CR LF, and puts an IAC NOP
// between every two bytes it sends.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "platform/keys/cp437.h"

namespace {

int connectWithin(int port, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    while (std::chrono::steady_clock::now() < deadline) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
        if (fd >= 0) ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

bool writeAll(int fd, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// What the terminal shows for bytes from the line: PC characters from 128 up
// as UTF-8, the rest (text, escape sequences) as they are.
std::string shown(const char* bytes, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += b < 0x80 ? std::string(1, static_cast<char>(b)) : vren::encodeUtf8(vren::cp437ToUnicode(b));
    }
    return out;
}

// The line's bytes for what was typed; an unfinished UTF-8 sequence stays
// in `typed` for the next read.
std::string sent(std::string& typed) {
    std::string out;
    std::size_t at = 0;
    while (at < typed.size()) {
        const auto b = static_cast<unsigned char>(typed[at]);
        if (b < 0x80) {
            out += typed[at++];
            continue;
        }
        const std::size_t start = at;
        const auto point = vren::decodeUtf8(typed, at);
        if (!point) {
            if (typed.size() - start < 4) {
                at = start;
                break;  // the rest comes with the next read
            }
            at = start + 1;
            continue;
        }
        if (const auto code = vren::unicodeToCp437(*point)) out += static_cast<char>(*code);
    }
    typed.erase(0, at);
    return out;
}

constexpr char kIac = '\xFF';
const std::string kOpening = std::string("\xFF\xFB\x18\xFF\xFB\x1F\xFF\xFD\x03\xFF\xFD\x01"
                                         "\xFF\xFA\x1F\x00\x50\x00\x19\xFF\xF0",
                                         21);

// What the door sent, less its telnet commands; a command not finished yet
// stays in `pending`.
std::string withoutCommands(std::string& pending) {
    std::string out;
    std::size_t at = 0;
    while (at < pending.size()) {
        if (pending[at] != kIac) {
            out += pending[at++];
            continue;
        }
        if (at + 1 >= pending.size()) break;
        const auto verb = static_cast<unsigned char>(pending[at + 1]);
        if (verb == 0xFF) {
            out += kIac, at += 2;
        } else if (verb >= 0xFB) {
            if (at + 2 >= pending.size()) break;
            at += 3;
        } else if (verb == 0xFA) {
            const std::size_t end = pending.find("\xFF\xF0", at);
            if (end == std::string::npos) break;
            at = end + 2;
        } else {
            at += 2;
        }
    }
    pending.erase(0, at);
    return out;
}

// The bytes of the line as a telnet client sends them.
std::string asTelnet(const std::string& bytes) {
    std::string out;
    for (const char ch : bytes) {
        if (!out.empty()) out += "\xFF\xF1";  // IAC NOP
        if (ch == kIac) out += "\xFF\xFF";
        else if (ch == '\r') out += std::string("\r\0", 2);
        else if (ch == '\n') out += "\r\n";
        else out += ch;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bool telnet = argc == 4 && std::string(argv[3]) == "--telnet";
    if (argc != 3 && !telnet) {
        std::fprintf(stderr, "usage: cp437_client PORT LOG [--telnet]\n");
        return 2;
    }
    const int line = connectWithin(std::atoi(argv[1]), std::chrono::seconds(20));
    if (line < 0) {
        std::perror("cp437_client: connect");
        return 1;
    }
    const int log = ::open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    termios saved{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios raw = saved;
        ::cfmakeraw(&raw);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    if (telnet) writeAll(line, kOpening);
    std::string typed, received;
    for (;;) {
        pollfd files[2] = {{line, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(files, 2, -1) < 0) continue;
        char chunk[4096];
        if (files[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::read(line, chunk, sizeof chunk);
            if (got <= 0) break;
            if (log >= 0) writeAll(log, std::string(chunk, static_cast<std::size_t>(got)));
            received.append(chunk, static_cast<std::size_t>(got));
            const std::string text = telnet ? withoutCommands(received) : std::exchange(received, {});
            writeAll(STDOUT_FILENO, shown(text.data(), text.size()));
        }
        if (files[1].revents & POLLIN) {
            const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0) break;
            typed.append(chunk, static_cast<std::size_t>(got));
            const std::string bytes = sent(typed);
            if (!writeAll(line, telnet ? asTelnet(bytes) : bytes)) break;
        }
    }
    if (terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return 0;
}
