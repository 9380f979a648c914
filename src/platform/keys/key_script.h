// Key scripts: keys typed in turn from a UTF-8 text (VREN_KEYS).
//
// Each character other than "{" and a line break is one key, the PC character
// it maps to; line breaks are ignored. In braces: ENTER ESC BS TAB, F1-F12,
// UP DOWN LEFT RIGHT HOME END PGUP PGDN INS DEL, each optionally with SHIFT-,
// CTRL- or ALT- where the PC has that key; SCAN n, CHAR n, BREAK, SHOT file,
// "{{" for "{", BURST ... /BURST for keys that arrive at once, and
// PASTE ... /PASTE for a text, taken as it stands (line breaks and braces
// included), that arrives as one paste.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/keyboard.h"

namespace vren {

// One step of a parsed script, four bytes: a key, a shot, Ctrl-Break or a
// paste. A key is one character, or NUL and the scan code of an extended key.
struct ScriptStep {
    enum class Kind : std::uint8_t { key, shot, breakKey, paste };
    Kind kind = Kind::key;
    bool burstGoesOn = false;  // the next key arrives together with this one
    char code[2] = {};

    std::string key() const { return code[0] == '\0' ? std::string(code, 2) : std::string(1, code[0]); }
};
static_assert(sizeof(ScriptStep) == 4);

// A parsed script: its steps in order, the files of its shots and the texts
// of its pastes, the n-th shot (paste) step taking the n-th file (text).
struct KeyScript {
    std::vector<ScriptStep> steps;
    std::vector<std::string> shotFiles;
    std::vector<PastedText> pastes;

    std::size_t size() const { return steps.size(); }
};

struct KeyScriptError : std::runtime_error {
    KeyScriptError(int line, int column, const std::string& what);
    int line;
    int column;
};

// Throws KeyScriptError with the line and column (both from 1) of the fault.
KeyScript parseKeyScript(std::string_view utf8);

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

    ScriptKeyboard(KeyScript script, ShotTaker takeShot, Keyboard* afterScript = nullptr);
    std::string readKey() override;
    PastedText takePaste() override;

private:
    std::string pressNext();
    bool nextIs(ScriptStep::Kind kind) const { return next_ < script_.steps.size() && script_.steps[next_].kind == kind; }

    KeyScript script_;
    std::size_t next_ = 0;
    std::size_t nextShot_ = 0;
    bool burstGoesOn_ = false;  // the key just pressed has the next one with it
    ShotTaker takeShot_;
    Keyboard* afterScript_;
    bool lastPollEmpty_ = true;
    bool emptyAfterEnd_ = false;  // an empty poll since the script ran out
    std::size_t nextPaste_ = 0;
    std::optional<PastedText> paste_;  // the text of the script's paste key just pressed
};

}  // namespace vren
