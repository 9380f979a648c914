/*
 * Turns one key into a new state of a field, together with what to redraw and whether the edit
 * ends; nothing here draws or touches the message. decideKey splits extended from ordinary keys,
 * and the two deciders call the small operations, which take the FieldState by value and return
 * the changed copy in a KeyOutcome. All of them rely on the text being exactly as wide as the
 * field and on position running from 1 to that width. A paste goes through typablePaste, which
 * reduces it to what the field takes, before pasteIntoField fits it in.
 */
#include "editor/line_edit_ops.h"

#include <algorithm>
#include <optional>

#include "platform/keys/cp437.h"
#include "platform/keys/keyboard.h"
#include "platform/keys/pc_keys.h"
#include "platform/letter_case.h"
#include "core/composer.h"
#include "core/text.h"

namespace vren {
namespace {

// The punctuation a field takes ("/" is listed twice in the original set).
constexpr std::string_view kAcceptedPunctuation = "!#~$%^&*()-=_+[]{};'@,./<>?|\\/";

KeyOutcome changed(FieldState f, Redraw redraw = Redraw::fieldAndCursor) {
    return KeyOutcome{std::move(f), redraw, FieldExit::none, false};
}

KeyOutcome unchanged(FieldState f) { return changed(std::move(f), Redraw::nothing); }

// The text goes back as it stood before the key; acting on the key is left to the caller.
KeyOutcome exitWith(FieldState f, FieldExit exit) { return KeyOutcome{std::move(f), Redraw::nothing, exit, false}; }

// Index of the cursor's cell in the text.
std::size_t at(const FieldState& f) { return static_cast<std::size_t>(f.position - 1); }

constexpr pc::Code kUndoKey = pc::ctrlCode('Z'), kRedoKey = pc::ctrlCode('Y');

KeyOutcome decideExtendedKey(const FieldState& f, char scan, const KeyCodeTable& keys, std::string_view endKeys,
                             EditMode mode) {
    // Only a message line hands a paste on this way; in a field the code falls through to the
    // tests below.
    if (mode == EditMode::messageLine && scan == static_cast<char>(kPasteScanCode)) {
        return exitWith(f, FieldExit::paste);
    }
    if (scan == keys.keyHome) return moveHome(f);
    if (scan == keys.keyEnd) return moveEnd(f);
    if (scan == keys.keyLeft) return moveLeft(f);
    if (scan == keys.keyRight) return moveRight(f);
    if (scan == keys.keyDelete) return deleteUnderCursor(f);
    if (scan == keys.keyInsert) return toggleInsert(f);
    // Tested after the cursor and editing keys, so one of those listed in endKeys would still edit
    // rather than end the edit.
    if (endKeys.find(scan) != std::string_view::npos) return exitWith(f, FieldExit::command);
    return unchanged(f);  // Page Up, Page Down and every other extended key
}

// With word wrap, a key typed on the last cell of a message line while that
// holds a character goes on to the next line with the word it ends, and so
// does a blank typed there (the word before it is done); only the loop can
// reach the next line.
bool wrapsOver(const FieldState& f, char ch, EditMode mode, WordWrap wrap) {
    // At position 70 of a 70-wide line, "a" typed over a blank is stored there, while "a" typed
    // over "b" wraps.
    const bool onLastCell = mode == EditMode::messageLine && wrap == WordWrap::on && f.position == f.width();
    return onLastCell && (ch == ' ' || f.text.back() != ' ');
}

KeyOutcome decideOrdinaryKey(const FieldState& f, std::string_view k, LetterCase letterCase, EditMode mode,
                             WordWrap wrap) {
    if (k.size() != 1) return unchanged(f);
    const char ch = k[0];
    if (isAcceptedCharacter(static_cast<unsigned char>(ch), letterCase)) {
        // On a wrap the typed character is not in the returned text; carryWord in the editor loop
        // places it.
        return wrapsOver(f, ch, mode, wrap) ? exitWith(f, FieldExit::wrap) : typeCharacter(f, ch);
    }
    // The history of steps belongs to the editor loop, so in a field these two keys change
    // nothing.
    if (mode == EditMode::messageLine && kUndoKey == ch) return exitWith(f, FieldExit::undo);
    if (mode == EditMode::messageLine && kRedoKey == ch) return exitWith(f, FieldExit::redo);
    if (ch == pc::kBackspace) return backspace(f);
    if (ch == pc::kEscape) return exitWith(f, FieldExit::escape);
    if (ch == pc::kEnter) return exitWith(f, FieldExit::enter);
    return unchanged(f);
}

}  // namespace

std::string keyAsRead(std::string_view key, LetterCase letterCase) {
    return letterCase == LetterCase::asTyped ? std::string(key) : inCapitals(key);
}

// Small letters are refused under inCapitals, so the caller must convert first, as keyAsRead and
// asTyped do.
bool isAcceptedCharacter(unsigned char ch, LetterCase letterCase) {
    if (ch == ' ' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z')) return true;
    if (ch >= 'a' && ch <= 'z') return letterCase == LetterCase::asTyped;
    return ch != 0 && kAcceptedPunctuation.find(static_cast<char>(ch)) != std::string_view::npos;
}

KeyOutcome typeCharacter(FieldState f, char ch) {
    // In a 5-wide "abcd " at position 2, "x" gives "axbcd" and position 3. On the last cell there
    // is nothing to push right, so insert mode overwrites as well.
    if (f.insertOn && f.position < f.width()) {
        f.text.insert(at(f), 1, ch);
        f.text.pop_back();  // the last character falls off the field
        ++f.position;
        return changed(std::move(f));
    }
    f.text[at(f)] = ch;
    // The cursor has no cell to move to and stays, so position never passes the width.
    if (f.position == f.width()) return changed(std::move(f), Redraw::cursorOnly);
    ++f.position;
    return changed(std::move(f));
}

KeyOutcome backspace(FieldState f) {
    if (f.position <= 1) return unchanged(std::move(f));
    // In "abcd " at position 3 the "b" goes, leaving "acd  " and position 2; the blank added at
    // the end keeps the width.
    f.text.erase(at(f) - 1, 1);
    f.text.push_back(' ');
    --f.position;
    return changed(std::move(f));
}

KeyOutcome deleteUnderCursor(FieldState f) {
    f.text.erase(at(f), 1);
    f.text.push_back(' ');
    return changed(std::move(f));
}

KeyOutcome moveHome(FieldState f) {
    f.position = 1;
    return changed(std::move(f));
}

KeyOutcome moveEnd(FieldState f) {
    const std::size_t lastNonBlank = f.text.find_last_not_of(' ');
    // "abc  " puts the cursor on 4, just after the text; a full field stops it at the width, and a
    // blank one leaves it where it was.
    if (lastNonBlank != std::string::npos) {
        f.position = std::min(static_cast<int>(lastNonBlank) + 2, f.width());
    }
    return changed(std::move(f));
}

KeyOutcome moveLeft(FieldState f) {
    if (f.position <= 1) return unchanged(std::move(f));
    --f.position;
    return changed(std::move(f));
}

KeyOutcome moveRight(FieldState f) {
    if (f.position >= f.width()) return unchanged(std::move(f));
    ++f.position;
    return changed(std::move(f));
}

KeyOutcome toggleInsert(FieldState f) {
    f.insertOn = !f.insertOn;
    KeyOutcome out = changed(std::move(f));
    // Marks the toggle apart from other changes, since Redraw alone would not tell the caller of
    // it.
    out.insertToggled = true;
    return out;
}

KeyOutcome decideKey(const FieldState& f, std::string_view k, const KeyCodeTable& keys, std::string_view endKeys,
                     LetterCase letterCase, EditMode mode, WordWrap wrap) {
    // The second byte of a two-byte key is its scan code; the first is not looked at.
    if (k.size() == 2) return decideExtendedKey(f, k[1], keys, endKeys, mode);
    return decideOrdinaryKey(f, k, letterCase, mode, wrap);
}

namespace {

// A character as the field would take it typed, in capitals where asked.
char asTyped(char ch, LetterCase letterCase) { return letterCase == LetterCase::inCapitals ? capital(ch) : ch; }

// The plain form of a refused character when the field takes all of it.
std::optional<std::string> typablePlainForm(unsigned char ch, LetterCase letterCase) {
    const auto plain = plainForm(cp437ToUnicode(ch));
    if (!plain) return std::nullopt;
    std::string typed;
    for (char p : *plain) {
        typed += asTyped(p, letterCase);
        // One refused character rejects the whole plain form, so a paste never gets half of one.
        if (!isAcceptedCharacter(static_cast<unsigned char>(typed.back()), letterCase)) return std::nullopt;
    }
    return typed;
}

// In a field a run of line breaks is one blank between words, and none at
// either end.
std::string breaksAsBlanks(std::string_view text) {
    std::string out;
    bool breakPending = false;
    for (char ch : text) {
        if (ch == '\n') {
            // A break before any text is forgotten, and one at the end is never written out:
            // "\nab\n\ncd\n" becomes "ab cd".
            breakPending = !out.empty();
            continue;
        }
        if (breakPending) out += ' ';
        breakPending = false;
        out += ch;
    }
    return out;
}

}  // namespace

TypablePaste typablePaste(const PastedText& paste, LetterCase letterCase, EditMode mode) {
    // The count starts from what the paste had already lost, so the total covers both stages.
    TypablePaste typable{{}, paste.leftOut};
    for (char ch : paste.text) {
        const char typed = asTyped(ch, letterCase);
        if (ch == '\n' || isAcceptedCharacter(static_cast<unsigned char>(typed), letterCase)) {
            typable.text += typed;
        } else if (const auto plain = typablePlainForm(static_cast<unsigned char>(ch), letterCase)) {
            typable.text += *plain;
        } else {
            ++typable.leftOut;
        }
    }
    // A message line keeps its breaks, because pasteIntoMessage spreads the text over the lines.
    if (mode == EditMode::field) typable.text = breaksAsBlanks(typable.text);
    return typable;
}

// Inserts whatever insertOn says, and cuts the paste rather than the text after the cursor. In a
// 10-wide "abcdef" at position 4, "12345678" finds room for 10 - 3 - 3 = 4 characters, giving
// "abc1234def" and position 8.
KeyOutcome pasteIntoField(FieldState f, std::string_view text) {
    const std::string head = f.text.substr(0, at(f));
    const std::string tail = withoutTrailingBlanks(f.text.substr(at(f)));
    // Cannot go below zero while the text is as wide as the field, as head and trimmed tail are
    // parts of it.
    const std::size_t room = static_cast<std::size_t>(f.width()) - head.size() - tail.size();
    const std::string_view taken = text.substr(0, std::min(room, text.size()));
    f.text = padded(head + std::string(taken) + tail, static_cast<std::size_t>(f.width()));
    // A paste that fills the field to its end would put the cursor one past the last cell without
    // this limit.
    f.position = std::min(f.position + static_cast<int>(taken.size()), f.width());
    return changed(std::move(f));
}

}  // namespace vren
