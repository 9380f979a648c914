/*
 * Turns the text of a key script into a flat list of steps, then plays that list back one poll at
 * a time. The parser goes through the text once and stops at the first fault with its line and
 * column; file names and paste texts go into lists of their own. Playback walks the steps with one
 * index and those two lists with their own, so parser and player must keep the same order. Burst
 * flags and the empty-poll flag decide whether a poll gives a key.
 */
#include "platform/keys/key_script.h"

#include <charconv>
#include <cstdio>

#include "platform/keys/cp437.h"
#include "platform/letter_case.h"
#include "platform/keys/pc_keys.h"
#include "platform/run_end.h"

namespace vren {
namespace {

// The whole text must be the number: "12x", an empty text and a value too large for an int all
// give nothing.
std::optional<int> parseNumber(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// A NUL as `first` makes the key an extended one and `second` its scan code; otherwise `second` is
// ignored.
ScriptStep keyStep(char first, char second = '\0') { return {ScriptStep::Kind::key, false, {first, second}}; }
ScriptStep scanStep(int scanCode) { return keyStep('\0', static_cast<char>(scanCode)); }

// The step of a braced key name, if it names a key.
std::optional<ScriptStep> namedKey(std::string_view name) {
    const pc::Code code = pc::codeOfName(name);
    switch (code.kind) {
    case pc::Code::Kind::character: return keyStep(static_cast<char>(code.value));
    case pc::Code::Kind::scan: return scanStep(code.value);
    case pc::Code::Kind::none: break;
    }
    return std::nullopt;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    KeyScript parse() {
        while (at_ < text_.size()) step();
        if (inBurst_) fail(burstLine_, burstColumn_, "{BURST} is never closed by {/BURST}");
        script_.steps.shrink_to_fit();
        // The move empties the member, so a Parser is good for one call.
        return std::move(script_);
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
            // A CR moves neither line nor column, so CR LF counts as one line break.
            ++at_;
        } else if (ch == '{' && at_ + 1 < text_.size() && text_[at_ + 1] == '{') {
            at_ += 2, column_ += 2;
            addKey(keyStep('{'));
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
        // PC character 0 is refused because a step starting with NUL would be read as an extended
        // key.
        if (!code || *code == 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(*point));
            fail(line_, column, std::string("character ") + hex + " is not in the PC character set");
        }
        addKey(keyStep(static_cast<char>(*code)));
    }

    void braced() {
        const int line = line_, column = column_;
        // Stopping at a line break too keeps a forgotten "}" from swallowing the following lines.
        // For "{F1}" at byte 0, `close` is 3, `inner` is "F1" and reading goes on at byte 4.
        const std::size_t close = text_.find_first_of("}\n", at_);
        if (close == std::string_view::npos || text_[close] != '}') fail(line, column, "\"{\" without a closing \"}\"");
        const std::string_view inner = text_.substr(at_ + 1, close - at_ - 1);
        column_ += static_cast<int>(close - at_ + 1);
        // Moved on before the command runs, since paste() reads its text from here.
        at_ = close + 1;
        command(inner, line, column);
    }

    void command(std::string_view inner, int line, int column) {
        // Only the command word is put in capitals; the argument keeps its case, which matters for
        // a shot's file name.
        const std::string word = inCapitals(inner.substr(0, inner.find(' ')));
        const std::string_view argument =
            inner.find(' ') == std::string_view::npos ? std::string_view() : inner.substr(inner.find(' ') + 1);
        if (word == "PASTE" && argument.empty()) return paste(line, column);
        if (word == "/PASTE" && argument.empty()) fail(line, column, "{/PASTE} without {PASTE}");
        if (word == "BURST" && argument.empty()) return openBurst(line, column);
        if (word == "/BURST" && argument.empty()) return closeBurst(line, column);
        if (word == "SHOT") return addEvent(ScriptStep::Kind::shot, std::string(argument), line, column);
        if (word == "BREAK" && argument.empty()) return addEvent(ScriptStep::Kind::breakKey, {}, line, column);
        if (word == "SCAN" || word == "CHAR") {
            const auto n = parseNumber(argument, 1, 255);
            if (!n) fail(line, column, "{" + word + " n} takes a number from 1 to 255");
            return addKey(word == "SCAN" ? scanStep(*n) : keyStep(static_cast<char>(*n)));
        }
        if (argument.empty()) {
            if (const auto key = namedKey(word)) return addKey(*key);
        }
        fail(line, column, "unknown key {" + std::string(inner) + "}");
    }

    // The text up to {/PASTE}, as it stands: a line break in it is one in the
    // paste. The script's own rules (line breaks ignored, braces) stop here.
    void paste(int line, int column) {
        static constexpr std::string_view kClose = "{/PASTE}";
        // The first closing mark ends the paste, in any letter case, so a paste cannot contain
        // one.
        std::size_t close = at_;
        while (close < text_.size() && inCapitals(text_.substr(close, kClose.size())) != kClose) ++close;
        if (close == text_.size()) fail(line, column, "{PASTE} is never closed by {/PASTE}");
        const std::string_view text = text_.substr(at_, close - at_);
        // This pass keeps line and column right for faults after the paste, and makes malformed
        // UTF-8 an error here, where pastedFromUtf8 would merely count it as left out.
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t start = i;
            if (!decodeUtf8(text, i)) fail(line_, column_, "malformed UTF-8");
            if (text[start] == '\n') {
                ++line_, column_ = 1;
            } else {
                ++column_;
            }
        }
        at_ = close + kClose.size();
        column_ += static_cast<int>(kClose.size());
        script_.pastes.push_back(pastedFromUtf8(text));
        addKey({ScriptStep::Kind::paste, false, {'\0', static_cast<char>(kPasteScanCode)}});
    }

    void openBurst(int line, int column) {
        if (inBurst_) fail(line, column, "{BURST} inside a burst");
        inBurst_ = true, burstHasKey_ = false, burstLine_ = line, burstColumn_ = column;
    }

    void closeBurst(int line, int column) {
        if (!inBurst_) fail(line, column, "{/BURST} without {BURST}");
        inBurst_ = false;
    }

    void addEvent(ScriptStep::Kind kind, std::string file, int line, int column) {
        // While a burst goes on, readKey() hands the next step straight to pressNext(), which
        // would give out a shot or a break as if it were a key.
        if (inBurst_) fail(line, column, "{SHOT} and {BREAK} cannot stand inside a burst");
        if (kind == ScriptStep::Kind::shot && file.empty()) fail(line, column, "{SHOT file.png} needs a file name");
        if (kind == ScriptStep::Kind::shot) script_.shotFiles.push_back(std::move(file));
        script_.steps.push_back({kind, false, {}});
    }

    void addKey(ScriptStep key) {
        // The flag is set on the previous key once another follows, so the last key of a burst
        // never carries it. In {BURST}ab{/BURST} "a" gets it and "b" does not; a burst of one key
        // acts like a plain key.
        if (inBurst_ && burstHasKey_) script_.steps.back().burstGoesOn = true;
        burstHasKey_ = inBurst_;
        script_.steps.push_back(key);
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1, column_ = 1;
    bool inBurst_ = false;
    bool burstHasKey_ = false;
    // Where the open burst began, so that an unclosed one is reported there and not at the end of
    // the text.
    int burstLine_ = 0, burstColumn_ = 0;
    KeyScript script_;
};

}  // namespace

KeyScriptError::KeyScriptError(int line, int column, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what),
      line(line),
      column(column) {}

KeyScript parseKeyScript(std::string_view utf8) { return Parser(utf8).parse(); }

ScriptKeyboard::ScriptKeyboard(KeyScript script, ShotTaker takeShot, Keyboard* afterScript)
    : script_(std::move(script)), takeShot_(std::move(takeShot)), afterScript_(afterScript) {}

// For the script "ab" with no keyboard after it, the polls give "a", "", "b", "", "", and the
// sixth throws KeyScriptEnded.
std::string ScriptKeyboard::readKey() {
    if (burstGoesOn_) return pressNext();
    if (nextIs(ScriptStep::Kind::breakKey)) {
        ++next_;
        throw BreakRequested{};  // Ctrl-Break does not wait for the program to ask
    }
    if (!lastPollEmpty_) {
        lastPollEmpty_ = true;
        return {};
    }
    // A poll after an empty one: the program waits for a key, so this is the
    // moment for shots and the next key.
    for (; nextIs(ScriptStep::Kind::shot); ++next_) {
        const std::string& file = script_.shotFiles[nextShot_++];
        if (takeShot_) takeShot_(file);
    }
    if (next_ >= script_.steps.size()) {
        if (afterScript_ != nullptr) {
            paste_.reset();  // a paste from now on is the device's
            return afterScript_->readKey();
        }
        // One empty answer comes first, so a loop that only drains the keyboard can finish without
        // ending the run.
        if (emptyAfterEnd_) throw KeyScriptEnded{};
        emptyAfterEnd_ = true;
        return {};
    }
    // Checked again because the shots just passed may have uncovered a break.
    if (nextIs(ScriptStep::Kind::breakKey)) {
        ++next_;
        throw BreakRequested{};
    }
    return pressNext();
}

std::string ScriptKeyboard::pressNext() {
    const ScriptStep& step = script_.steps[next_++];
    lastPollEmpty_ = false;
    burstGoesOn_ = step.burstGoesOn;
    // An uncollected paste is dropped as soon as another key is pressed.
    paste_.reset();
    if (step.kind == ScriptStep::Kind::paste) paste_ = script_.pastes[nextPaste_++];
    return step.key();
}

PastedText ScriptKeyboard::takePaste() {
    // No value means the script's last key was not a paste, or the script has handed over; then
    // the later keyboard is asked.
    if (!paste_) return afterScript_ != nullptr ? afterScript_->takePaste() : PastedText{};
    PastedText text = std::move(*paste_);
    // Left as an empty paste and not reset, since a reset would send the second call to the later
    // keyboard.
    paste_ = PastedText{};  // taken: a second call gets nothing
    return text;
}

}  // namespace vren
