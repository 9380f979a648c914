// Key scripts: keys typed in turn from a UTF-8 text (VREN_KEYS).
//
// Each character other than "{" and a line break is one key, the PC character
// it maps to; line breaks are ignored. In braces: ENTER ESC BS TAB, F1-F12,
// UP DOWN LEFT RIGHT HOME END PGUP PGDN INS DEL, each optionally with SHIFT-,
// CTRL- or ALT- where the PC has that key; SCAN n, CHAR n, BREAK, SHOT file,
// "{{" for "{", and BURST ... /BURST for keys that arrive at once.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace vren {

struct ScriptItem {
    enum class Kind { key, burst, shot, breakKey };
    Kind kind = Kind::key;
    std::vector<std::string> keys;  // key strings as readKey returns them
    std::string file;               // for a shot
};

struct KeyScriptError : std::runtime_error {
    KeyScriptError(int line, int column, const std::string& what);
    int line;
    int column;
};

// Throws KeyScriptError with the line and column (both from 1) of the fault.
std::vector<ScriptItem> parseKeyScript(std::string_view utf8);

// Types the keys of a script. Outside a burst a key is pressed only at a poll
// that follows an empty poll (the first poll counts as following one), as a
// person types. A shot is taken at such a poll too, when the program waits for
// its next key, so it shows what the previous key did (a question that empties
// the keyboard first is on the screen by then). When the script has run out,
// the polls go to `afterScript`; without one, a program that keeps waiting
// for a key gets KeyScriptEnded.
class ScriptKeyboard final : public Keyboard {
public:
    using ShotTaker = std::function<void(const std::string& file)>;

    ScriptKeyboard(std::vector<ScriptItem> items, ShotTaker takeShot, Keyboard* afterScript = nullptr);
    std::string readKey() override;
    bool finished() const { return next_ >= items_.size() && pending_.empty(); }

private:
    std::string pressNext();

    std::vector<ScriptItem> items_;
    std::size_t next_ = 0;
    std::vector<std::string> pending_;  // the rest of a burst
    std::size_t pendingAt_ = 0;
    ShotTaker takeShot_;
    Keyboard* afterScript_;
    bool lastPollEmpty_ = true;
    bool emptyAfterEnd_ = false;  // an empty poll since the script ran out
};

}  // namespace vren
