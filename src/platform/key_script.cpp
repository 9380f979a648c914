/*
 * Turns key-script text into a list of items and plays that list back through the polled keyboard.
 * Parser walks the text once, keeping a line and column beside its byte offset so that an error
 * can name its place, and gathers the keys of a burst in one item. ScriptKeyboard then moves an
 * index through the list as it is polled, answering with a key or an empty string, or throwing for
 * Ctrl-Break and the end of the script. Both halves rely on a key or burst item holding at least
 * one key.
 */
#include "platform/key_script.h"

#include <charconv>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/letter_case.h"
#include "platform/pc_keys.h"
#include "platform/run_end.h"

namespace vren {
namespace {

// The whole text must be the number: from_chars stops at the first character that does not fit, so
// "12x" is refused, as are an empty text and a leading space.
std::optional<int> parseNumber(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// The key string of a braced key name, if it names a key.
std::optional<std::string> namedKey(std::string_view name) { return pc::keyString(pc::codeOfName(name)); }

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
            // This pair has to be tested before the single brace, or braced() would take it for
            // the start of a command.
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
        // Nothing else in this method moves at_, so decodeUtf8 has to advance it past the
        // character.
        const auto point = decodeUtf8(text_, at_);
        if (!point) fail(line_, column, "malformed UTF-8");
        ++column_;
        const auto code = unicodeToCp437(*point);
        // Code 0 is refused because a key string starting with NUL stands for an extended key.
        if (!code || *code == 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(*point));
            fail(line_, column, std::string("character ") + hex + " is not in the PC character set");
        }
        addKey(std::string(1, static_cast<char>(*code)));
    }

    void braced() {
        const int line = line_, column = column_;
        // Stopping at a line break too keeps an unclosed brace from swallowing later lines. With
        // "{F1}" at offset 0, close is 3, inner is "F1" and at_ becomes 4.
        const std::size_t close = text_.find_first_of("}\n", at_);
        if (close == std::string_view::npos || text_[close] != '}') fail(line, column, "\"{\" without a closing \"}\"");
        const std::string_view inner = text_.substr(at_ + 1, close - at_ - 1);
        column_ += static_cast<int>(close - at_ + 1);
        at_ = close + 1;
        command(inner, line, column);
    }

    void command(std::string_view inner, int line, int column) {
        // Capitals apply to the command word alone; the argument keeps its case and further
        // spaces, so {shot My file.png} names "My file.png".
        const std::string word = inCapitals(inner.substr(0, inner.find(' ')));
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
        // The item is added while still empty, because addKey() appends to the last item as long
        // as the burst is open.
        items_.push_back({ScriptItem::Kind::burst, {}, {}});
    }

    void closeBurst(int line, int column) {
        if (!inBurst_) fail(line, column, "{/BURST} without {BURST}");
        inBurst_ = false;
        // pressNext() takes the first key of an item without checking, so an empty burst must not
        // stay in the list.
        if (items_.back().keys.empty()) items_.pop_back();
    }

    void addEvent(ScriptItem::Kind kind, std::string file, int line, int column) {
        // An event added here would become the last item, and the burst's remaining keys would
        // land in it.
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

std::vector<ScriptItem> parseKeyScript(std::string_view utf8) { return Parser(utf8).parse(); }

ScriptKeyboard::ScriptKeyboard(std::vector<ScriptItem> items, ShotTaker takeShot, Keyboard* afterScript)
    : items_(std::move(items)), takeShot_(std::move(takeShot)), afterScript_(afterScript) {}

// For the script "ab" without a following keyboard, successive polls give "a", "", "b", "", "" and
// then KeyScriptEnded.
std::string ScriptKeyboard::readKey() {
    if (pendingAt_ < pending_.size()) return pending_[pendingAt_++];
    if (next_ < items_.size() && items_[next_].kind == ScriptItem::Kind::breakKey) {
        // The index moves before the throw, so a caller that catches the break and polls again
        // does not get it twice.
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
    // Reached when the break stands behind a shot: the check at the top saw the shot, not the
    // break.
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
        // The first key is returned now, so the rest starts at index 1; for a burst of one key
        // that is already the end.
        pending_ = item.keys;
        pendingAt_ = 1;
    }
    return item.keys.front();
}

}  // namespace vren
