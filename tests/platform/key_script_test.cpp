/*
 * Drives key scripts from text to keystrokes: the parser turns a script into steps, or throws an
 * error carrying a line and column, and a keyboard then hands those steps out one poll at a time.
 * An empty string from a poll means no key is waiting, and the tests count these empty polls
 * because keys, screen shots and the end of the run all hang on them. Pasted text travels beside
 * the keys, fetched separately once its paste key has been read. The last tests check how such
 * text is converted and what is counted as left out.
 */
#include <gtest/gtest.h>

#include "platform/keys/key_script.h"
#include "platform/run_end.h"
#include "test_helpers.h"

namespace vren {
namespace {

using test::ext;

// All the keys a script types, in order, whatever their grouping.
std::vector<std::string> keysOf(const KeyScript& script) {
    std::vector<std::string> keys;
    for (const ScriptStep& step : script.steps) {
        // The kind decides, not key(): a paste step also answers key(), with the paste key, and
        // must not be counted as typed.
        if (step.kind == ScriptStep::Kind::key) keys.push_back(step.key());
    }
    return keys;
}

struct ParseCase {
    const char* name;
    const char* script;
    std::vector<std::string> keys;
};

TEST(KeyScriptParse, KeysAndNamedKeys) {
    // Codes do not simply run on. F1 to F10 are 59 to 68, but F11 jumps to 133; with Alt, digit 1
    // is 120 and digit 0 comes last, at 129. Ctrl letters are plain control characters, so Ctrl-Z
    // is 26, or \x1a.
    const ParseCase cases[] = {
        {"plain characters", "Ab 1", {"A", "b", " ", "1"}},
        {"line breaks are ignored", "A\nB\r\nC", {"A", "B", "C"}},
        {"enter escape backspace tab", "{ENTER}{ESC}{BS}{TAB}", {"\r", "\x1b", "\b", "\t"}},
        {"function keys", "{F1}{F7}{F10}{F11}{F12}", {ext(59), ext(65), ext(68), ext(133), ext(134)}},
        {"modified function keys", "{SHIFT-F1}{CTRL-F1}{ALT-F1}{ALT-F12}", {ext(84), ext(94), ext(104), ext(140)}},
        {"cursor keys", "{UP}{DOWN}{LEFT}{RIGHT}{HOME}{END}{PGUP}{PGDN}{INS}{DEL}",
         {ext(72), ext(80), ext(75), ext(77), ext(71), ext(79), ext(73), ext(81), ext(82), ext(83)}},
        {"ctrl and alt cursor keys", "{CTRL-LEFT}{CTRL-RIGHT}{ALT-F4}{CTRL-PGDN}{ALT-DEL}",
         {ext(115), ext(116), ext(107), ext(118), ext(163)}},
        {"alt letters and digits", "{ALT-A}{ALT-Q}{ALT-M}{ALT-1}{ALT-0}", {ext(30), ext(16), ext(50), ext(120), ext(129)}},
        {"shift-tab", "{SHIFT-TAB}", {ext(15)}},
        {"ctrl letters", "{CTRL-A}{CTRL-Z}", {"\x01", "\x1a"}},
        {"scan and char codes", "{SCAN 200}{CHAR 65}{CHAR 255}", {ext(200), "A", "\xff"}},
        {"names in small letters", "{enter}{ctrl-left}", {"\r", ext(115)}},
        {"a doubled brace", "{{x", {"{", "x"}},
        {"a closing brace alone", "}", {"}"}},
        {"PC characters from UTF-8", "\xC3\xA9\xE2\x96\x91\xE2\x94\x82", {"\x82", "\xb0", "\xb3"}},
    };
    for (const ParseCase& k : cases) EXPECT_EQ(keysOf(parseKeyScript(k.script)), k.keys) << k.name;
}

TEST(KeyScriptParse, BurstsShotsAndBreak) {
    const auto script = parseKeyScript("A{BURST}BC{ENTER}{/BURST}{BURST}{/BURST}{SHOT out/a b.png}{BREAK}");
    using Kind = ScriptStep::Kind;
    // Stops the test here on a mismatch, since the loop below indexes six steps. The empty burst
    // adds none: four keys, one shot and one break remain.
    ASSERT_EQ(script.size(), 6u);
    const std::vector<Kind> kinds{Kind::key, Kind::key, Kind::key, Kind::key, Kind::shot, Kind::breakKey};
    // True for a key that has another after it in the same burst: B and C, but not the Enter that
    // closes it.
    const std::vector<bool> burstGoesOn{false, true, true, false, false, false};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(script.steps[i].kind, kinds[i]) << "step " << i;
        EXPECT_EQ(script.steps[i].burstGoesOn, burstGoesOn[i]) << "step " << i;
    }
    EXPECT_EQ(keysOf(script), (std::vector<std::string>{"A", "B", "C", "\r"}));
    EXPECT_EQ(script.shotFiles, (std::vector<std::string>{"out/a b.png"}));
}

struct ErrorCase {
    const char* name;
    const char* script;
    // Both count from 1, and the column is where the faulty item begins. In
    // "{BURST}a{/BURST}{/BURST}" the first 16 characters are sound, so the second closing is
    // reported at 17. An unclosed burst or paste is reported at its opening, not at the end of the
    // script.
    int line, column;
};

TEST(KeyScriptParse, MalformedScriptsNameTheirFault) {
    const ErrorCase cases[] = {
        {"unknown name", "AB{NOPE}", 1, 3},
        {"no such function key", "{F13}", 1, 1},
        {"no such modified key", "{SHIFT-A}", 1, 1},
        {"unclosed brace", "A\n  {ENTER", 2, 3},
        {"brace closed on the next line", "{ENT\nER}", 1, 1},
        {"scan code zero", "{SCAN 0}", 1, 1},
        {"scan code not a number", "x{SCAN 1x}", 1, 2},
        {"char code too large", "{CHAR 256}", 1, 1},
        {"character outside the PC set", "ab\n\xE2\x82\xAC", 2, 1},
        {"malformed UTF-8", "a\xC3", 1, 2},
        {"shot without a file", "{SHOT}", 1, 1},
        {"unclosed burst", "x{BURST}ab", 1, 2},
        {"burst closed twice", "{BURST}a{/BURST}{/BURST}", 1, 17},
        {"nested burst", "{BURST}{BURST}", 1, 8},
        {"shot inside a burst", "{BURST}{SHOT a.png}{/BURST}", 1, 8},
        {"unclosed paste", "ab\n{PASTE}text", 2, 1},
        {"paste closed without one", "a{/PASTE}", 1, 2},
        {"malformed UTF-8 in a paste, at its place", "{PASTE}ab\ncd\xC3{/PASTE}", 2, 3},
    };
    for (const ErrorCase& k : cases) {
        try {
            parseKeyScript(k.script);
            // Reached when the parser did not throw; the loop goes on, so one run reports each
            // wrongly accepted script.
            ADD_FAILURE() << k.name << ": accepted";
        } catch (const KeyScriptError& e) {
            EXPECT_EQ(e.line, k.line) << k.name << ": " << e.what();
            EXPECT_EQ(e.column, k.column) << k.name << ": " << e.what();
        }
    }
}

TEST(ScriptKeyboard, AKeyIsPressedOnlyAfterAnEmptyPoll) {
    ScriptKeyboard kb(parseKeyScript("AB"), nullptr);
    EXPECT_EQ(kb.readKey(), "A");  // the first poll counts as following an empty one
    EXPECT_EQ(kb.readKey(), "");
    EXPECT_EQ(kb.readKey(), "B");
    // This poll is the gap after B. The next one finds the script used up and still returns empty,
    // and the one after that throws.
    EXPECT_EQ(kb.readKey(), "");
    EXPECT_EQ(kb.readKey(), "");
    EXPECT_THROW(kb.readKey(), KeyScriptEnded);
}

TEST(ScriptKeyboard, ABurstArrivesAtOnce) {
    ScriptKeyboard kb(parseKeyScript("{BURST}XY{/BURST}Z"), nullptr);
    EXPECT_EQ(kb.readKey(), "X");
    // Y needs no empty poll before it because X is marked as going on; Y ends the burst, so Z must
    // wait for one.
    EXPECT_EQ(kb.readKey(), "Y");
    EXPECT_EQ(kb.readKey(), "");
    EXPECT_EQ(kb.readKey(), "Z");
}

TEST(ScriptKeyboard, AShotIsTakenWhenTheProgramWaitsForItsNextKey) {
    std::vector<std::string> shots;
    // The callback holds a reference to the list, so the list is declared first and outlives the
    // keyboard.
    ScriptKeyboard kb(parseKeyScript("A{SHOT one.png}{SHOT two.png}B{SHOT end.png}"),
                      [&](const std::string& f) { shots.push_back(f); });
    EXPECT_EQ(kb.readKey(), "A");
    EXPECT_EQ(kb.readKey(), "") << "a program emptying the keyboard";
    EXPECT_TRUE(shots.empty()) << "not while the keyboard is being emptied";
    // The poll that delivers B first takes both waiting shots, in script order.
    EXPECT_EQ(kb.readKey(), "B");
    EXPECT_EQ(shots, (std::vector<std::string>{"one.png", "two.png"}));
    EXPECT_EQ(kb.readKey(), "");
    EXPECT_EQ(kb.readKey(), "");
    EXPECT_EQ(shots.back(), "end.png");
    EXPECT_THROW(kb.readKey(), KeyScriptEnded);
}

TEST(ScriptKeyboard, BreakEndsTheRunAtItsPoll) {
    ScriptKeyboard kb(parseKeyScript("A{BREAK}"), nullptr);
    EXPECT_EQ(kb.readKey(), "A");
    // Unlike a key, a break does not wait for an empty poll: it is thrown at the very next one
    // after A.
    EXPECT_THROW(kb.readKey(), BreakRequested);
}

TEST(ScriptKeyboard, AfterTheScriptTheDeviceTakesOver) {
    struct Device final : Keyboard {
        std::string readKey() override { return "D"; }
    } device;
    ScriptKeyboard kb(parseKeyScript("A"), nullptr, &device);
    EXPECT_EQ(kb.readKey(), "A");
    // The gap after the script's last key still comes from the script; with a device present,
    // later polls go to it instead of ending the run.
    EXPECT_EQ(kb.readKey(), "");
    EXPECT_EQ(kb.readKey(), "D");
    EXPECT_EQ(kb.readKey(), "D");
}

TEST(ScriptKeyboard, AnEmptyScriptEndsAtTheSecondEmptyPoll) {
    ScriptKeyboard kb({}, nullptr);
    EXPECT_EQ(kb.readKey(), "");  // a loop that empties the keyboard ends
    // A script with no keys has no gap to wait out, so it ends one poll sooner than after a key:
    // the second empty poll throws, not the third.
    EXPECT_THROW(kb.readKey(), KeyScriptEnded);
}

TEST(KeyScriptParse, APasteIsTakenAsItStandsUpToItsEnd) {
    const KeyScript script = parseKeyScript("a{PASTE}one {ENTER}\r\n\xE2\x80\x9Ctwo\xE2\x80\x9D{{ \xE2\x82\xAC{/paste}b{PASTE}{/PASTE}");
    ASSERT_EQ(script.pastes.size(), 2u);
    // Inside a paste {ENTER} and {{ are plain text, while the closing name may be in small
    // letters. CR LF becomes one line feed, curly quotes become apostrophes, and the euro sign
    // adds 1 to the count.
    EXPECT_EQ(script.pastes[0], (PastedText{"one {ENTER}\n'two'{{ ", 1})) << "braces as they stand, the euro left out";
    // An empty paste still makes a step and an entry of its own.
    EXPECT_EQ(script.pastes[1], PastedText{});
    EXPECT_EQ(keysOf(script), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(script.steps.size(), 4u);
    EXPECT_EQ(script.steps[1].kind, ScriptStep::Kind::paste);
    EXPECT_EQ(script.steps[1].key(), pasteKey());
}

TEST(ScriptKeyboard, APasteArrivesAsThePasteKeyAndItsText) {
    struct Device final : Keyboard {
        std::string readKey() override { return pasteKey(); }
        PastedText takePaste() override { return {"device", 0}; }
    } device;
    // A paste, unlike a shot, may stand inside a burst.
    ScriptKeyboard kb(parseKeyScript("{PASTE}first{/PASTE}x{BURST}{PASTE}second{/PASTE}{/BURST}"), nullptr, &device);
    EXPECT_EQ(kb.readKey(), pasteKey());
    EXPECT_EQ(kb.takePaste(), (PastedText{"first", 0}));
    EXPECT_EQ(kb.takePaste(), PastedText{}) << "taken once";
    EXPECT_EQ(kb.readKey(), "");
    EXPECT_EQ(kb.readKey(), "x");
    EXPECT_EQ(kb.readKey(), "");
    EXPECT_EQ(kb.readKey(), pasteKey());
    EXPECT_EQ(kb.readKey(), "");
    // The text waits through the empty poll before it; reading on does not discard it.
    EXPECT_EQ(kb.takePaste(), (PastedText{"second", 0})) << "the last paste key's text";
    EXPECT_EQ(kb.readKey(), pasteKey()) << "the device's, once the script has run out";
    EXPECT_EQ(kb.takePaste(), (PastedText{"device", 0}));
}

struct Utf8PasteCase {
    const char* name;
    std::string utf8;
    PastedText want;
};

TEST(PastedTextTest, UnicodeBecomesThePcCharacterSetOrItsPlainForm) {
    // Some literals are split, as in "\xA8" "e", because a hex escape takes in every hex digit
    // that follows and would swallow the letter. Dropping the escape character leaves "[31m"
    // behind as ordinary text. In the malformed case the bracket after \xC3 is kept, so \xC3 and
    // \xFF count one each.
    const Utf8PasteCase cases[] = {
        {"ASCII as it is", "Hello, world", {"Hello, world", 0}},
        {"every kind of line break is one", "a\r\nb\rc\nd\xE2\x80\xA8" "e", {"a\nb\nc\nd\ne", 0}},
        {"a tab is a blank", "a\tb", {"a b", 0}},
        {"typographic quotes and apostrophes", "\xE2\x80\x9Cit\xE2\x80\x99s\xE2\x80\x9D \xE2\x80\x98x\xE2\x80\x99",
         {"'it's' 'x'", 0}},
        {"dashes and the ellipsis", "a\xE2\x80\x93" "b\xE2\x80\x94" "c\xE2\x80\xA6", {"a-b-c...", 0}},
        {"letters in the PC set stay PC letters", "caf\xC3\xA9 \xC3\xBC", {"caf\x82 \x81", 0}},
        {"letters outside it lose their accents, those in it stay", "\xC3\x80 \xC5\x81\xC3\xB3" "d\xC5\xBA", {"A L\xA2" "dz", 0}},
        {"invisible characters vanish", "\xEF\xBB\xBFok\xE2\x80\x8B!", {"ok!", 0}},
        {"no plain form: left out and counted", "a\xE2\x82\xAC\xF0\x9F\x98\x80" "b", {"ab", 2}},
        {"the PC's symbols of control codes are no control characters", "\xE2\x80\xA2 \xE2\x97\x99", {"* ", 1}},
        {"control characters are left out", std::string("a\x1b[31mb\x07", 8), {"a[31mb", 2}},
        {"a malformed sequence counts once", "a\xC3(\xFF" "b", {"a(b", 2}},
    };
    for (const Utf8PasteCase& test : cases) {
        const PastedText got = pastedFromUtf8(test.utf8);
        EXPECT_EQ(got.text, test.want.text) << test.name;
        EXPECT_EQ(got.leftOut, test.want.leftOut) << test.name;
    }
}

TEST(PastedTextTest, ABbsClientsBytesArePcCharactersAlready) {
    // \x82 alone would be malformed UTF-8, but here it is kept as a PC character. Line breaks are
    // still joined and the control character is dropped and counted.
    EXPECT_EQ(pastedFromPc("caf\x82\r\nx\x01y"), (PastedText{"caf\x82\nxy", 1}));
}

TEST(PastedTextTest, APasteKeepsAtMostItsLongestAndCountsTheRest) {
    const PastedText got = pastedFromUtf8(std::string(kLongestPasteBytes + 10, 'a'));
    EXPECT_EQ(got.text.size(), kLongestPasteBytes);
    // The ten characters past the limit are counted just like those that have no plain form.
    EXPECT_EQ(got.leftOut, 10);
}

}  // namespace
}  // namespace vren
