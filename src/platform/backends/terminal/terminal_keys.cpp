#include "platform/backends/terminal/terminal_keys.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/keys/cp437.h"
#include "platform/keys/pc_keys.h"

namespace vren {
namespace {

using Kind = DecodedInput::Kind;

constexpr char kEsc = '\x1b';

DecodedInput keyOf(std::string key, std::size_t used) { return {Kind::key, std::move(key), used}; }
DecodedInput dropped(std::size_t used) { return {Kind::dropped, {}, used}; }
DecodedInput needMore() { return {}; }

// The PC key of a key-script name ("CTRL-LEFT"), as readKey returns it.
std::optional<std::string> namedKey(const std::string& name) { return pc::keyString(pc::codeOfName(name)); }

// xterm sends modifiers as 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8). The PC
// reads Alt before Ctrl before Shift; a combination the PC lacks falls back
// to the plain key.
std::optional<std::string> modifiedKey(const std::string& name, int modifier) {
    if (modifier < 1 || modifier > 16) return std::nullopt;
    const int bits = modifier - 1;
    const char* prefix = (bits & 2) ? "ALT-" : (bits & 4) ? "CTRL-" : (bits & 1) ? "SHIFT-" : "";
    if (auto key = namedKey(prefix + name)) return key;
    return namedKey(name);
}

// The key named by the final letter of "ESC [ 1 ; m X" or "ESC O X".
const char* letterKeyName(char final) {
    switch (final) {
    case 'A': return "UP";
    case 'B': return "DOWN";
    case 'C': return "RIGHT";
    case 'D': return "LEFT";
    case 'H': return "HOME";
    case 'F': return "END";
    case 'P': return "F1";
    case 'Q': return "F2";
    case 'R': return "F3";
    case 'S': return "F4";
    default: return nullptr;
    }
}

// The key of "ESC [ n ~" (vt220 and rxvt numbering).
const char* tildeKeyName(int n) {
    static constexpr const char* kNames[] = {
        nullptr, "HOME", "INS",  "DEL",  "END",  "PGUP", "PGDN", "HOME", "END",  nullptr, nullptr, "F1", "F2",
        "F3",    "F4",   "F5",   nullptr, "F6", "F7",   "F8",   "F9",   "F10", nullptr, "F11",   "F12"};
    if (n < 0 || n >= static_cast<int>(std::size(kNames))) return nullptr;
    return kNames[n];
}

// The numbers of "n ; m"; an empty number counts as 1. nullopt when the
// parameters hold anything but digits and semicolons (private sequences).
std::optional<std::vector<int>> parameters(std::string_view text) {
    std::vector<int> numbers{0};
    bool empty = true;
    for (char ch : text) {
        if (ch == ';') {
            if (empty) numbers.back() = 1;
            numbers.push_back(0), empty = true;
        } else if (ch >= '0' && ch <= '9' && numbers.back() < 1000) {
            numbers.back() = numbers.back() * 10 + (ch - '0'), empty = false;
        } else {
            return std::nullopt;
        }
    }
    if (empty) numbers.back() = 1;
    return numbers;
}

std::optional<std::string> csiKey(std::string_view parameterText, char final) {
    const auto numbers = parameters(parameterText);
    if (!numbers) return std::nullopt;
    const int modifier = numbers->size() > 1 ? (*numbers)[1] : 1;
    if (final == 'Z') return namedKey("SHIFT-TAB");
    if (final == '~') {
        const char* name = tildeKeyName((*numbers)[0]);
        return name ? modifiedKey(name, modifier) : std::nullopt;
    }
    const char* name = letterKeyName(final);
    if (!name || (*numbers)[0] != 1) return std::nullopt;
    return modifiedKey(name, modifier);
}

// ESC followed by one key: Alt with that key, where the PC has it.
std::optional<std::string> altKey(unsigned char ch) {
    if (ch == '[') return std::nullopt;  // the start of a control sequence that never went on
    if (ch > ' ' && ch < 127) return namedKey(std::string("ALT-") + static_cast<char>(ch));
    if (ch == '\r' || ch == '\n') return namedKey("ALT-ENTER");
    if (ch == 127 || ch == '\b') return namedKey("ALT-BS");
    if (ch == '\t') return namedKey("ALT-TAB");
    return std::nullopt;
}

// ESC and one byte with nothing after them: Alt with that key, or Escape
// followed by the byte on its own.
DecodedInput escapeAndByte(std::string_view input) {
    if (auto key = altKey(static_cast<unsigned char>(input[1]))) return keyOf(*key, 2);
    return keyOf(std::string(1, kEsc), 1);
}

// A sequence that has not ended: wait for the rest, or give up on it.
DecodedInput unfinished(std::string_view input, MoreInput more) {
    if (input.size() > kLongestEscapeBytes) return dropped(input.size());
    if (more == MoreInput::mayFollow) return needMore();
    return input.size() == 2 ? escapeAndByte(input) : dropped(input.size());
}

// The Linux console's "ESC [ [ A" to "ESC [ [ E" for F1 to F5.
DecodedInput linuxFunctionKey(std::string_view input, MoreInput more) {
    if (input.size() < 4) return unfinished(input, more);
    if (input[3] >= 'A' && input[3] <= 'E') return keyOf(*namedKey("F" + std::to_string(input[3] - 'A' + 1)), 4);
    return dropped(4);
}

// "ESC [", parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, a final
// byte 0x40-0x7E.
DecodedInput controlSequence(std::string_view input, MoreInput more) {
    if (input.size() > 2 && input[2] == '[') return linuxFunctionKey(input, more);
    std::size_t at = 2;
    while (at < input.size() && input[at] >= 0x30 && input[at] <= 0x3F) ++at;
    const std::size_t parametersEnd = at;
    while (at < input.size() && input[at] >= 0x20 && input[at] <= 0x2F) ++at;
    if (at == input.size()) return unfinished(input, more);
    if (input[at] < 0x40 || input[at] > 0x7E) return dropped(at);  // broken off: the stray byte starts anew
    if (parametersEnd != at) return dropped(at + 1);
    if (input.substr(2, at - 1) == "200~") return {Kind::pasteStart, {}, at + 1};
    const auto key = csiKey(input.substr(2, parametersEnd - 2), input[at]);
    return key ? keyOf(*key, at + 1) : dropped(at + 1);
}

// "ESC O X", in older xterms with a modifier digit: "ESC O 5 P".
DecodedInput shiftedSequence(std::string_view input, MoreInput more) {
    std::size_t at = 2;
    while (at < input.size() && input[at] >= '0' && input[at] <= '9') ++at;
    if (at == input.size()) return unfinished(input, more);
    const char* name = letterKeyName(input[at]);
    if (!name) return input[at] >= 0x40 && input[at] <= 0x7E ? dropped(at + 1) : dropped(at);
    const int modifier = at > 2 ? std::stoi(std::string(input.substr(2, std::min<std::size_t>(at - 2, 3)))) : 1;
    const auto key = modifiedKey(name, modifier);
    return key ? keyOf(*key, at + 1) : dropped(at + 1);
}

DecodedInput escape(std::string_view input, MoreInput more) {
    if (input.size() == 1) return more == MoreInput::mayFollow ? needMore() : keyOf(std::string(1, kEsc), 1);
    if (input[1] == '[') return controlSequence(input, more);
    if (input[1] == 'O') return shiftedSequence(input, more);
    return escapeAndByte(input);
}

// The bytes a UTF-8 sequence takes, from its first byte; 0 for a byte that
// cannot start one.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

DecodedInput utf8Character(std::string_view input, MoreInput more) {
    const std::size_t length = utf8Length(static_cast<unsigned char>(input[0]));
    if (length == 0) return dropped(1);
    for (std::size_t i = 1; i < length && i < input.size(); ++i) {
        if ((static_cast<unsigned char>(input[i]) & 0xC0) != 0x80) return dropped(i);
    }
    if (input.size() < length) return more == MoreInput::mayFollow ? needMore() : dropped(input.size());
    std::size_t at = 0;
    const auto point = decodeUtf8(input.substr(0, length), at);
    if (!point) return dropped(length);
    const auto code = unicodeToCp437(*point);
    if (!code || *code == 0) return dropped(length);
    return keyOf(std::string(1, static_cast<char>(*code)), length);
}

}  // namespace

DecodedInput decodeTerminalInput(std::string_view input, MoreInput more, TypedBytes bytes) {
    const unsigned char byte = static_cast<unsigned char>(input[0]);
    if (byte == kEsc) return escape(input, more);
    if (byte == 3) return {Kind::breakKey, {}, 1};
    if (byte == '\r' || byte == '\n') return keyOf("\r", 1);
    if (byte == 127 || byte == '\b') return keyOf("\b", 1);
    if (byte == 0) return dropped(1);  // NUL would read as the start of an extended key
    if (byte < 0x80 || bytes == TypedBytes::pc) return keyOf(std::string(1, static_cast<char>(byte)), 1);
    return utf8Character(input, more);
}

}  // namespace vren
