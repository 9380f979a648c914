// What each key does to a field: one table, one row per case, fed through
// the same steps as the line editor (capitals first, then the decision).
#include <gtest/gtest.h>

#include "editor/line_edit_ops.h"
#include "editor/line_editor.h"
#include "platform/keys/keyboard.h"
#include "core/composer.h"
#include "test_helpers.h"

namespace vren::test {
namespace {

constexpr auto line = EditMode::messageLine;
constexpr auto field = EditMode::field;
constexpr auto asTyped = LetterCase::asTyped;
constexpr auto capitals = LetterCase::inCapitals;

// A key of one byte. key(0) is a string of length one that holds NUL, which differs from the empty
// string used for no key.
std::string key(char ch) { return std::string(1, ch); }

// One key pressed in a field: the state before it, the key, and the state and exit wanted after
// it. Positions count from 1 up to the width of the text. The defaults describe a message line
// with letters as typed and word wrap off. Rows are filled by position, so one that sets a late
// member must also give those before it.
struct KeyCase {
    const char* name;
    std::string text;
    int position;
    bool insertOn;
    // The key as the keyboard hands it over, before keyAsRead: one character, or ext(code) for a
    // key known by its scan code.
    std::string key;
    std::string wantText;
    int wantPosition;
    bool wantInsertOn;
    FieldExit wantExit = FieldExit::none;
    EditMode mode = line;
    LetterCase letterCase = asTyped;
    // With wrap on, the last cell of a message line gives the wrap exit when it is already filled
    // or when a blank is typed there; a letter goes into a blank last cell as usual. On a wrap
    // exit the text is unchanged, so the key is not typed yet.
    WordWrap wrap = WordWrap::off;
};

constexpr auto wrapOn = WordWrap::on;

// The texts are six cells wide. Insert at 3 turns ABCDEF into ABZCDE and loses the F. Backspace at
// 3 removes the B before the cursor, adds a blank at the end and moves to 2, while Delete removes
// the cell under the cursor and stays. End goes one past the last non-blank, so "AB D  " gives 5,
// but not past the width, and on a blank field it does not move.
const KeyCase kKeyCases[] = {
    // Typing, overwrite and insert.
    {"overwrite in the middle", "ABCDEF", 3, false, "x", "ABxDEF", 4, false},
    {"small letter in capitals", "ABCDEF", 3, false, "x", "ABXDEF", 4, false, FieldExit::none, field, capitals},
    {"overwrite on the last cell stays", "ABCDEF", 6, false, "Z", "ABCDEZ", 6, false},
    {"insert in the middle pushes the last out", "ABCDEF", 3, true, "Z", "ABZCDE", 4, true},
    {"insert on the first cell", "ABCDEF", 1, true, "Z", "ZABCDE", 2, true},
    {"insert on the last cell replaces it", "ABCDEF", 6, true, "Z", "ABCDEZ", 6, true},
    {"blank is typed", "ABCDEF", 2, false, " ", "A CDEF", 3, false},
    {"punctuation is typed", "ABCDEF", 1, false, "\\", "\\BCDEF", 2, false},
    // Refused characters change nothing.
    {"double quote", "ABCDEF", 2, false, "\"", "ABCDEF", 2, false},
    {"colon", "ABCDEF", 2, false, ":", "ABCDEF", 2, false},
    {"grave accent", "ABCDEF", 2, false, "`", "ABCDEF", 2, false},
    {"tab", "ABCDEF", 2, false, "\t", "ABCDEF", 2, false},
    {"control character 1", "ABCDEF", 2, false, key(1), "ABCDEF", 2, false},
    {"NUL alone", "ABCDEF", 2, false, key(0), "ABCDEF", 2, false},
    {"127", "ABCDEF", 2, false, key(127), "ABCDEF", 2, false},
    {"full block 219", "ABCDEF", 2, false, key(char(219)), "ABCDEF", 2, false},
    {"255", "ABCDEF", 2, false, key(char(255)), "ABCDEF", 2, false},
    {"no key", "ABCDEF", 2, false, "", "ABCDEF", 2, false},
    // Backspace and Delete.
    {"backspace on the first cell", "ABCDEF", 1, false, "\b", "ABCDEF", 1, false},
    {"backspace in the middle", "ABCDEF", 3, false, "\b", "ACDEF ", 2, false},
    {"backspace on the last cell", "ABCDEF", 6, false, "\b", "ABCDF ", 5, false},
    {"backspace in insert mode", "ABCDEF", 3, true, "\b", "ACDEF ", 2, true},
    {"delete in the middle", "ABCDEF", 2, false, ext(83), "ACDEF ", 2, false},
    {"delete on the last cell", "ABCDEF", 6, false, ext(83), "ABCDE ", 6, false},
    // Moving.
    {"home", "ABCDEF", 5, false, ext(71), "ABCDEF", 1, false},
    {"end on a blank field", "      ", 4, false, ext(79), "      ", 4, false},
    {"end on a full field", "ABCDEF", 2, false, ext(79), "ABCDEF", 6, false},
    {"end on a partly filled field", "AB D  ", 1, false, ext(79), "AB D  ", 5, false},
    {"end moves left too", "AB    ", 6, false, ext(79), "AB    ", 3, false},
    {"left on the first cell", "ABCDEF", 1, false, ext(75), "ABCDEF", 1, false},
    {"left", "ABCDEF", 3, false, ext(75), "ABCDEF", 2, false},
    {"right on the last cell", "ABCDEF", 6, false, ext(77), "ABCDEF", 6, false},
    {"right", "ABCDEF", 3, false, ext(77), "ABCDEF", 4, false},
    {"page up does nothing", "ABCDEF", 3, false, ext(73), "ABCDEF", 3, false},
    {"page down does nothing", "ABCDEF", 3, false, ext(81), "ABCDEF", 3, false},
    // Insert mode.
    {"insert turns insert mode on", "ABCDEF", 3, false, ext(82), "ABCDEF", 3, true},
    {"insert turns it off again", "ABCDEF", 3, true, ext(82), "ABCDEF", 3, false, FieldExit::none, field},
    // Scan codes of small letters arrive as capitals' codes when keys become capitals.
    {"ctrl+left as delete", "ABCDEF", 2, false, ext(115), "ACDEF ", 2, false, FieldExit::none, field, capitals},
    {"ctrl+left as typed", "ABCDEF", 2, false, ext(115), "ABCDEF", 2, false},
    {"alt+f4 as left", "ABCDEF", 3, false, ext(107), "ABCDEF", 2, false, FieldExit::none, field, capitals},
    {"alt+f6 as right", "ABCDEF", 3, false, ext(109), "ABCDEF", 4, false, FieldExit::none, field, capitals},
    {"alt+f8 as end", "AB    ", 1, false, ext(111), "AB    ", 3, false, FieldExit::none, field, capitals},
    {"alt+f8 as typed", "AB    ", 1, false, ext(111), "AB    ", 1, false},
    {"ctrl+f4 as f7", "ABCDEF", 3, false, ext(97), "ABCDEF", 3, false, FieldExit::command, field, capitals},
    // Exits leave the field as it is.
    {"enter", "ABCDEF", 3, false, "\r", "ABCDEF", 3, false, FieldExit::enter},
    {"escape", "ABCDEF", 3, true, "\x1b", "ABCDEF", 3, true, FieldExit::escape, field},
    {"f1", "ABCDEF", 3, false, ext(59), "ABCDEF", 3, false, FieldExit::command},
    {"f7 in a field", "ABCDEF", 3, false, ext(65), "ABCDEF", 3, false, FieldExit::command, field},
    {"f8 is no exit", "ABCDEF", 3, false, ext(66), "ABCDEF", 3, false},
    {"up on a message line", "ABCDEF", 3, false, ext(72), "ABCDEF", 3, false, FieldExit::command},
    {"down on a message line", "ABCDEF", 3, false, ext(80), "ABCDEF", 3, false, FieldExit::command},
    {"up in a field", "ABCDEF", 3, false, ext(72), "ABCDEF", 3, false, FieldExit::none, field},
    {"down in a field", "ABCDEF", 3, false, ext(80), "ABCDEF", 3, false, FieldExit::none, field},
    // What a message line hands to the editor loop.
    {"the paste key on a line", "ABCDEF", 3, false, pasteKey(), "ABCDEF", 3, false, FieldExit::paste},
    {"the paste key in a field is the editor's own", "ABCDEF", 3, false, pasteKey(), "ABCDEF", 3, false,
     FieldExit::none, field},
    {"Ctrl+Z on a line", "ABCDEF", 3, false, key(26), "ABCDEF", 3, false, FieldExit::undo},
    {"Ctrl+Y on a line", "ABCDEF", 3, false, key(25), "ABCDEF", 3, false, FieldExit::redo},
    {"Ctrl+Z in a field", "ABCDEF", 3, false, key(26), "ABCDEF", 3, false, FieldExit::none, field},
    // Word wrap on the last cell.
    {"wrap: a key on the full last cell", "ABCDEF", 6, false, "x", "ABCDEF", 6, false, FieldExit::wrap, line,
     asTyped, wrapOn},
    {"wrap: in insert mode too", "ABCDEF", 6, true, "x", "ABCDEF", 6, true, FieldExit::wrap, line, asTyped, wrapOn},
    {"wrap: a blank last cell takes the key", "ABCDE ", 6, false, "x", "ABCDEx", 6, false, FieldExit::none, line,
     asTyped, wrapOn},
    {"wrap: a blank on the last cell ends the word there", "ABCDE ", 6, false, " ", "ABCDE ", 6, false,
     FieldExit::wrap, line, asTyped, wrapOn},
    {"wrap: before the last cell as ever", "ABCDEF", 5, false, "x", "ABCDxF", 6, false, FieldExit::none, line,
     asTyped, wrapOn},
    {"wrap: a refused key does nothing", "ABCDEF", 6, false, ":", "ABCDEF", 6, false, FieldExit::none, line,
     asTyped, wrapOn},
    {"wrap: never in a field", "ABCDEF", 6, false, "X", "ABCDEX", 6, false, FieldExit::none, field, asTyped, wrapOn},
};

// The keys that end the edit: F1 to F7 in a field, and Up and Down as well
// on a message line, as the editor's commands give them.
std::string endKeysOf(EditMode mode, const KeyCodeTable& keys) {
    // The list depends on the mode, so decideKey must get the list and the mode of the same row:
    // the up and down rows expect command on a message line and none in a field.
    return fieldEndKeys(keys) + (mode == line ? std::string{keys.keyUp, keys.keyDown} : "");
}

TEST(LineEditKeys, EachKeyChangesTheFieldAsItShould) {
    const KeyCodeTable keys = buildKeyCodeTable();
    for (const KeyCase& k : kKeyCases) {
        const FieldState before{k.text, k.position, k.insertOn};
        // The key passes through keyAsRead first, with the same letter case that decideKey gets.
        // In capitals x arrives as X and ext(107) as ext(75), which is Left. Without this step the
        // rows in capitals would offer small letters, which isAcceptedCharacter refuses in that
        // case.
        const KeyOutcome out =
            decideKey(before, keyAsRead(k.key, k.letterCase), keys, endKeysOf(k.mode, keys), k.letterCase, k.mode, k.wrap);
        EXPECT_EQ(out.field.text, k.wantText) << k.name;
        EXPECT_EQ(out.field.position, k.wantPosition) << k.name;
        EXPECT_EQ(out.field.insertOn, k.wantInsertOn) << k.name;
        EXPECT_EQ(out.exit, k.wantExit) << k.name;
        EXPECT_EQ(out.field.text.size(), k.text.size()) << k.name << ": the width never changes";
    }
}

// Codes 32 to 126 are 95 characters; without the double quote, the colon and the grave accent 92
// remain: 1 blank, 10 digits, 52 letters and 29 marks. In capitals the 26 small letters are
// refused too, which leaves 66.
TEST(LineEditKeys, ExactlyTheTwentyNinePunctuationMarksBlankDigitsAndLettersAreTyped) {
    int asTypedCount = 0, capitalsCount = 0;
    for (int ch = 0; ch < 256; ++ch) {
        asTypedCount += isAcceptedCharacter(static_cast<unsigned char>(ch), asTyped);
        capitalsCount += isAcceptedCharacter(static_cast<unsigned char>(ch), capitals);
        const bool printable = ch >= 32 && ch <= 126 && ch != '"' && ch != ':' && ch != '`';
        EXPECT_EQ(isAcceptedCharacter(static_cast<unsigned char>(ch), asTyped), printable) << "code " << ch;
    }
    EXPECT_EQ(asTypedCount, 1 + 10 + 26 + 26 + 29);
    EXPECT_EQ(capitalsCount, 1 + 10 + 26 + 29);
}

// Capitals take 32 off the codes 97 to 122, and the code of an extended key is treated the same
// way: 115 becomes 83, which is Delete. 96 and 123 lie just outside that range and stay as they
// are, as does the brace, character 123.
TEST(LineEditKeys, CapitalsTurnOnlySmallLetters) {
    EXPECT_EQ(keyAsRead("a", capitals), "A");
    EXPECT_EQ(keyAsRead("a", asTyped), "a");
    EXPECT_EQ(keyAsRead(ext(115), capitals), ext(83));
    EXPECT_EQ(keyAsRead(ext(123), capitals), ext(123));
    EXPECT_EQ(keyAsRead(ext(96), capitals), ext(96));
    EXPECT_EQ(keyAsRead("{", capitals), "{");
}

// The number in paste is what was left out before this step, and the number in want is the total
// after it: 4 going in with nothing refused gives 4.
struct TypableCase {
    const char* name;
    PastedText paste;
    LetterCase letterCase;
    EditMode mode;
    TypablePaste want;
};

TEST(PasteCharacters, RefusedCharactersAreMappedToTheirPlainFormOrLeftOutAndCounted) {
    // A character without a plain form is dropped and counted, so a:b gives ab and 1; a mapped one
    // is not counted, even when it becomes two letters as in Strasse. A message line keeps its
    // line breaks, while a field turns a run of them into one blank and drops those at the ends
    // uncounted. The Strasse literal is split because the e would be read as another hexadecimal
    // digit.
    const TypableCase cases[] = {
        {"accepted characters as they are", {"Hello, world!", 0}, asTyped, line, {"Hello, world!", 0}},
        {"the double quote and the grave accent as apostrophes", {"\"a\" `b'", 0}, asTyped, line, {"'a' 'b'", 0}},
        {"the colon has no plain form", {"a:b", 0}, asTyped, line, {"ab", 1}},
        {"accented PC letters as plain letters", {"caf\x82 na\x8Bve \x9A", 0}, asTyped, line, {"cafe naive U", 0}},
        {"the sharp s as two letters", {"Stra\xE1" "e", 0}, asTyped, line, {"Strasse", 0}},
        {"graphics have no plain form", {"\xDB\xB0\xE0", 0}, asTyped, line, {"", 3}},
        {"what the platform left out is counted on", {"ab", 4}, asTyped, line, {"ab", 4}},
        {"line breaks stay on a message line", {"one\n\ntwo", 0}, asTyped, line, {"one\n\ntwo", 0}},
        {"in a field a run of breaks is one blank, none at the ends", {"\none\n\ntwo\n", 0}, capitals, field,
         {"ONE TWO", 0}},
        {"in capitals the plain forms are capitals", {"\x82t\x82", 0}, capitals, field, {"ETE", 0}},
    };
    for (const TypableCase& test : cases) {
        EXPECT_EQ(typablePaste(test.paste, test.letterCase, test.mode), test.want) << test.name;
    }
}

struct FieldPasteCase {
    const char* name;
    std::string text;
    int position;
    std::string paste;
    std::string wantText;
    int wantPosition;
};

TEST(PasteIntoAField, AFieldTakesAPasteUpToItsWidth) {
    // A paste moves the rest of the text right although insert mode is off in the call below. In
    // the cut row the text ends at cell 5 of 10 and leaves 5 free, so 12345 goes in at 3, CD moves
    // to 9 and 10, and the cursor lands on 8. A full field has no room and is not typed over. A
    // paste that reaches the last cell would put the cursor on 11, so it stays on 10.
    const FieldPasteCase cases[] = {
        {"into an empty field", "          ", 1, "VIKTOR", "VIKTOR    ", 7},
        {"in the middle: the rest moves right", "AB CD     ", 3, "XY", "ABXY CD   ", 5},
        {"cut where the field is full", "AB CD     ", 3, "1234567890", "AB12345 CD", 8},
        {"a full field takes nothing", "ABCDEFGHIJ", 4, "XY", "ABCDEFGHIJ", 4},
        {"behind the text, at the cursor", "AB        ", 5, "CD", "AB  CD    ", 7},
        {"to the last cell: the cursor stays on it", "          ", 1, "ABCDEFGHIJKL", "ABCDEFGHIJ", 10},
    };
    for (const FieldPasteCase& test : cases) {
        const KeyOutcome out = pasteIntoField({test.text, test.position, false}, test.paste);
        EXPECT_EQ(out.field.text, test.wantText) << test.name;
        EXPECT_EQ(out.field.position, test.wantPosition) << test.name;
    }
}

}  // namespace
}  // namespace vren::test
