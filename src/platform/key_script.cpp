#include "platform/key_script.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/run_end.h"

namespace vren {
namespace {

struct NamedKey {
    const char* name;
    int plain, shift, ctrl, alt;  // PC scan codes; 0 where the PC has no such key
};

// The extended keys of the PC keyboard and their scan codes.
constexpr NamedKey kNamedKeys[] = {
    {"F1", 59, 84, 94, 104},    {"F2", 60, 85, 95, 105},    {"F3", 61, 86, 96, 106},
    {"F4", 62, 87, 97, 107},    {"F5", 63, 88, 98, 108},    {"F6", 64, 89, 99, 109},
    {"F7", 65, 90, 100, 110},   {"F8", 66, 91, 101, 111},   {"F9", 67, 92, 102, 112},
    {"F10", 68, 93, 103, 113},  {"F11", 133, 135, 137, 139}, {"F12", 134, 136, 138, 140},
    {"HOME", 71, 71, 119, 151}, {"UP", 72, 72, 141, 152},   {"PGUP", 73, 73, 132, 153},
    {"LEFT", 75, 75, 115, 155}, {"RIGHT", 77, 77, 116, 157}, {"END", 79, 79, 117, 159},
    {"DOWN", 80, 80, 145, 160}, {"PGDN", 81, 81, 118, 161}, {"INS", 82, 82, 146, 162},
    {"DEL", 83, 83, 147, 163},  {"TAB", 0, 15, 148, 165},   {"ESC", 0, 0, 0, 1},
    {"BS", 0, 0, 0, 14},        {"ENTER", 0, 0, 0, 28},
};

// Alt with a letter or digit: the scan code of that key.
constexpr std::string_view kAltLetters = "QWERTYUIOP....ASDFGHJKL.....ZXCVBNM";  // from scan code 16
constexpr std::string_view kAltDigits = "1234567890-=";                         // from scan code 120

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    }
    return out;
}

std::optional<int> altScanCode(std::string_view key) {
    if (key.size() != 1) return std::nullopt;
    if (const auto at = kAltLetters.find(key[0]); at != std::string_view::npos && key[0] != '.') return 16 + int(at);
    if (const auto at = kAltDigits.find(key[0]); at != std::string_view::npos) return 120 + int(at);
    return std::nullopt;
}

std::optional<int> parseNumber(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// The key string of a braced key name, if it names a key.
std::optional<std::string> namedKey(const std::string& name) {
    static constexpr std::pair<const char*, char> kOrdinary[] = {
        {"ENTER", 13}, {"ESC", 27}, {"BS", 8}, {"TAB", 9}, {"CTRL-ENTER", 10}, {"CTRL-BS", 127}};
    for (const auto& [text, code] : kOrdinary) {
        if (name == text) return std::string(1, code);
    }
    if (name.size() == 6 && name.starts_with("CTRL-") && name[5] >= 'A' && name[5] <= 'Z') {
        return std::string(1, static_cast<char>(name[5] - 'A' + 1));
    }
    if (const auto scan = namedScanCode(name)) return extendedKey(*scan);
    return std::nullopt;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::vector<ScriptItem> parse() {
        while (at_ < text_.size()) step();
        if (inBurst_) fail(burstLine_, burstColumn_, "{BURST} is never closed by {/BURST}");
        return std::move(items_);
    }

private:
    [[noreturn]] void fail(int line, int column, const std::string& what) const {
        throw KeyScriptError(line, column, what);
    }

    void step() {
        const char ch = text_[at_];
        if (ch == '\n') {
            ++at_, ++line_, column_ = 1;
        } else if (ch == '\r') {
            ++at_;
        } else if (ch == '{' && at_ + 1 < text_.size() && text_[at_ + 1] == '{') {
            at_ += 2, column_ += 2;
            addKey("{");
        } else if (ch == '{') {
            braced();
        } else {
            character();
        }
    }

    void character() {
        const int column = column_;
        const auto point = decodeUtf8(text_, at_);
        if (!point) fail(line_, column, "malformed UTF-8");
        ++column_;
        const auto code = unicodeToCp437(*point);
        if (!code || *code == 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(*point));
            fail(line_, column, std::string("character ") + hex + " is not in the PC character set");
        }
        addKey(std::string(1, static_cast<char>(*code)));
    }

    void braced() {
        const int line = line_, column = column_;
        const std::size_t close = text_.find_first_of("}\n", at_);
        if (close == std::string_view::npos || text_[close] != '}') fail(line, column, "\"{\" without a closing \"}\"");
        const std::string_view inner = text_.substr(at_ + 1, close - at_ - 1);
        column_ += static_cast<int>(close - at_ + 1);
        at_ = close + 1;
        command(inner, line, column);
    }

    void command(std::string_view inner, int line, int column) {
        const std::string word = upper(inner.substr(0, inner.find(' ')));
        const std::string_view argument =
            inner.find(' ') == std::string_view::npos ? std::string_view() : inner.substr(inner.find(' ') + 1);
        if (word == "BURST" && argument.empty()) return openBurst(line, column);
        if (word == "/BURST" && argument.empty()) return closeBurst(line, column);
        if (word == "SHOT") return addEvent(ScriptItem::Kind::shot, std::string(argument), line, column);
        if (word == "BREAK" && argument.empty()) return addEvent(ScriptItem::Kind::breakKey, {}, line, column);
        if (word == "SCAN" || word == "CHAR") {
            const auto n = parseNumber(argument, 1, 255);
            if (!n) fail(line, column, "{" + word + " n} takes a number from 1 to 255");
            return addKey(word == "SCAN" ? extendedKey(*n) : std::string(1, static_cast<char>(*n)));
        }
        if (argument.empty()) {
            if (const auto key = namedKey(word)) return addKey(*key);
        }
        fail(line, column, "unknown key {" + std::string(inner) + "}");
    }

    void openBurst(int line, int column) {
        if (inBurst_) fail(line, column, "{BURST} inside a burst");
        inBurst_ = true, burstLine_ = line, burstColumn_ = column;
        items_.push_back({ScriptItem::Kind::burst, {}, {}});
    }

    void closeBurst(int line, int column) {
        if (!inBurst_) fail(line, column, "{/BURST} without {BURST}");
        inBurst_ = false;
        if (items_.back().keys.empty()) items_.pop_back();
    }

    void addEvent(ScriptItem::Kind kind, std::string file, int line, int column) {
        if (inBurst_) fail(line, column, "{SHOT} and {BREAK} cannot stand inside a burst");
        if (kind == ScriptItem::Kind::shot && file.empty()) fail(line, column, "{SHOT file.png} needs a file name");
        items_.push_back({kind, {}, std::move(file)});
    }

    void addKey(std::string key) {
        if (inBurst_) {
            items_.back().keys.push_back(std::move(key));
        } else {
            items_.push_back({ScriptItem::Kind::key, {std::move(key)}, {}});
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1, column_ = 1;
    bool inBurst_ = false;
    int burstLine_ = 0, burstColumn_ = 0;
    std::vector<ScriptItem> items_;
};

}  // namespace

KeyScriptError::KeyScriptError(int line, int column, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what),
      line(line),
      column(column) {}

std::optional<int> namedScanCode(std::string_view name) {
    const std::string full = upper(name);
    std::string_view key = full;
    int modifier = 0;  // 0 plain, 1 shift, 2 ctrl, 3 alt
    for (const auto& [prefix, m] : {std::pair{"SHIFT-", 1}, std::pair{"CTRL-", 2}, std::pair{"ALT-", 3}}) {
        if (key.starts_with(prefix)) key.remove_prefix(std::string_view(prefix).size()), modifier = m;
    }
    if (modifier == 3) {
        if (const auto scan = altScanCode(key)) return scan;
    }
    for (const NamedKey& k : kNamedKeys) {
        if (key != k.name) continue;
        const std::array<int, 4> codes{k.plain, k.shift, k.ctrl, k.alt};
        if (codes[modifier] != 0) return codes[modifier];
    }
    return std::nullopt;
}

std::vector<ScriptItem> parseKeyScript(std::string_view utf8) { return Parser(utf8).parse(); }

ScriptKeyboard::ScriptKeyboard(std::vector<ScriptItem> items, ShotTaker takeShot, Keyboard* afterScript)
    : items_(std::move(items)), takeShot_(std::move(takeShot)), afterScript_(afterScript) {}

std::string ScriptKeyboard::readKey() {
    if (pendingAt_ < pending_.size()) return pending_[pendingAt_++];
    if (next_ < items_.size() && items_[next_].kind == ScriptItem::Kind::breakKey) {
        ++next_;
        throw BreakRequested{};  // Ctrl-Break does not wait for the program to ask
    }
    if (!lastPollEmpty_) {
        lastPollEmpty_ = true;
        return {};
    }
    // A poll after an empty one: the program waits for a key, so this is the
    // moment for shots and the next key.
    while (next_ < items_.size() && items_[next_].kind == ScriptItem::Kind::shot) {
        if (takeShot_) takeShot_(items_[next_].file);
        ++next_;
    }
    if (next_ >= items_.size()) {
        if (afterScript_ != nullptr) return afterScript_->readKey();
        if (emptyAfterEnd_) throw KeyScriptEnded{};
        emptyAfterEnd_ = true;
        return {};
    }
    if (items_[next_].kind == ScriptItem::Kind::breakKey) {
        ++next_;
        throw BreakRequested{};
    }
    return pressNext();
}

std::string ScriptKeyboard::pressNext() {
    const ScriptItem& item = items_[next_++];
    lastPollEmpty_ = false;
    if (item.kind == ScriptItem::Kind::burst) {
        pending_ = item.keys;
        pendingAt_ = 1;
    }
    return item.keys.front();
}

}  // namespace vren
