// The terminal's input bytes decoded into the keys of readKey().
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/terminal/terminal_keys.h"
#include "platform/backends/terminal/terminal_paste.h"
#include "platform/keys/keyboard.h"
#include "test_helpers.h"

namespace vren {
namespace {

using test::ext;

// Puts a break into the same ordered list as the keys, so that a test also checks its place among
// them.
const std::string kBreak = "<break>";

// The result of decoding one input to its end: a test compares both parts, since right keys with
// bytes still waiting would be a different outcome.
struct Decoded {
    std::vector<std::string> keys;  // Ctrl-C as kBreak
    std::string left;               // bytes that wait for more
};

// Decodes all it can, as the backend does.
Decoded decodeAll(std::string input, MoreInput more, TypedBytes bytes = TypedBytes::utf8) {
    Decoded out;
    // needMore leaves the loop before the erase, so the bytes of the unfinished sequence are still
    // in input and become left.
    while (!input.empty()) {
        const DecodedInput d = decodeTerminalInput(input, more, bytes);
        if (d.kind == DecodedInput::Kind::needMore) break;
        // Any result but needMore has to use at least one byte; otherwise the erase below would
        // remove nothing and the loop would meet the same input again.
        EXPECT_GT(d.usedBytes, 0u);
        if (d.kind == DecodedInput::Kind::key) out.keys.push_back(d.key);
        if (d.kind == DecodedInput::Kind::breakKey) out.keys.push_back(kBreak);
        // Dropped bytes and a paste's start marker add no key, but they are erased as well, so
        // decoding goes on behind them: ESC [200~ x ESC [201~ gives just "x".
        input.erase(0, d.usedBytes);
    }
    out.left = input;
    return out;
}

// One row of a table: the whole input and the complete list of keys it must give, in order. The
// bytes are a std::string so that a row can hold a NUL, by giving its length.
struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
};

// Two tests share this table, and the second cuts each row at every place, so a row has to be
// complete: one that ends in a lone ESC would leave bytes waiting and fail. Some literals are
// split, as in "\x1b" "A", because a hex escape takes in every hex digit that follows it.
const KeyCase kSequences[] = {
    {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {ext(72), ext(80), ext(77), ext(75)}},
    {"arrows, application mode", "\x1bOA\x1bOB\x1bOC\x1bOD", {ext(72), ext(80), ext(77), ext(75)}},
    {"home and end, xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {ext(71), ext(79), ext(71), ext(79)}},
    {"home and end, vt220 and rxvt", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {ext(71), ext(79), ext(71), ext(79)}},
    {"insert delete page up page down", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {ext(82), ext(83), ext(73), ext(81)}},
    {"F1-F4, ESC O", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
    {"F1-F5, ESC [ n ~", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {ext(64), ext(65), ext(66), ext(67), ext(68)}},
    {"F11 F12", "\x1b[23~\x1b[24~", {ext(133), ext(134)}},
    {"F1-F5, Linux console", "\x1b[[A\x1b[[E", {ext(59), ext(63)}},
    {"ctrl arrows", "\x1b[1;5D\x1b[1;5C\x1b[1;5A\x1b[1;5B", {ext(115), ext(116), ext(141), ext(145)}},
    {"shift ctrl alt F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {ext(84), ext(94), ext(104)}},
    {"modified F-keys with ~", "\x1b[15;2~\x1b[24;5~\x1b[21;3~", {ext(88), ext(138), ext(113)}},
    {"ctrl page up, alt delete, ctrl home", "\x1b[5;5~\x1b[3;3~\x1b[1;5H", {ext(132), ext(163), ext(119)}},
    {"alt goes before ctrl", "\x1b[1;7D", {ext(155)}},
    {"shift arrow is the arrow", "\x1b[1;2A", {ext(72)}},
    {"old xterm modifier after ESC O", "\x1bO5P\x1bO2Q", {ext(94), ext(85)}},
    {"shift-tab", "\x1b[Z", {ext(15)}},
    {"enter as CR or LF", "\r\n", {"\r", "\r"}},
    {"backspace as DEL or BS", "\x7f\b", {"\b", "\b"}},
    {"tab and ctrl letters", "\t\x01\x1a", {"\t", "\x01", "\x1a"}},
    {"printable characters", "aZ 7~", {"a", "Z", " ", "7", "~"}},
    {"alt letters and digits", "\x1bx\x1b" "A\x1b" "1\x1b-", {ext(45), ext(30), ext(120), ext(130)}},
    {"alt enter and backspace", "\x1b\r\x1b\x7f", {ext(28), ext(14)}},
    {"UTF-8 to the PC character set", "\xC3\xA9\xE2\x96\x91\xC3\x9F", {"\x82", "\xb0", "\xe1"}},
    {"ctrl-c is ctrl-break", "a\x03" "b", {"a", kBreak, "b"}},
    {"keys between sequences", "a\x1b[Ab", {"a", ext(72), "b"}},
};

// mayFollow would keep an unfinished ending in left, so the empty left shows that the last
// sequence of each row is recognised at its final byte, without a pause to decide it.
TEST(TerminalKeys, SequencesBecomePcKeys) {
    for (const KeyCase& k : kSequences) {
        const Decoded d = decodeAll(k.bytes, MoreInput::mayFollow);
        EXPECT_EQ(d.keys, k.keys) << k.name;
        EXPECT_EQ(d.left, "") << k.name;
    }
}

// Every sequence cut short waits for its rest, and once the rest arrives it
// is the same key: a terminal's bytes may come in several reads.
TEST(TerminalKeys, ASequenceCutShortWaitsForItsRest) {
    for (const KeyCase& k : kSequences) {
        // The cut runs from 1 to size - 1, so both reads hold at least one byte.
        for (std::size_t cut = 1; cut < k.bytes.size(); ++cut) {
            const Decoded first = decodeAll(k.bytes.substr(0, cut), MoreInput::mayFollow);
            // The undecoded bytes go in front of the second read. "a ESC [ A b" cut after 2 bytes
            // gives "a" with ESC left; ESC with "[Ab" then gives the up arrow and "b", and the two
            // lists joined are the row's keys.
            const Decoded rest = decodeAll(first.left + k.bytes.substr(cut), MoreInput::mayFollow);
            std::vector<std::string> keys = first.keys;
            keys.insert(keys.end(), rest.keys.begin(), rest.keys.end());
            EXPECT_EQ(keys, k.keys) << k.name << ", cut after " << cut << " bytes";
        }
    }
}

// The same bytes under both answers to whether more may follow: what is decoded at once and what
// is held back, then what the held bytes turn into.
struct PauseCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> keysWhenMayFollow;
    std::string leftWhenMayFollow;
    std::vector<std::string> keysAfterPause;  // nothing more came within the escape wait
};

TEST(TerminalKeys, UnfinishedInputIsDecidedWhenNothingMoreComes) {
    // Two ESC bytes show the difference within one row: the second settles the first as Escape at
    // once, while the second itself waits until the pause decides it.
    const PauseCase cases[] = {
        {"a lone ESC is Escape", "\x1b", {}, "\x1b", {"\x1b"}},
        {"a key then a lone ESC", "q\x1b", {"q"}, "\x1b", {"q", "\x1b"}},
        {"ESC ESC: Escape, and a lone ESC", "\x1b\x1b", {"\x1b"}, "\x1b", {"\x1b", "\x1b"}},
        {"ESC [ alone: Escape and [", "\x1b[", {}, "\x1b[", {"\x1b", "["}},
        {"ESC O alone: Alt-O", "\x1bO", {}, "\x1bO", {ext(24)}},
        {"a broken-off sequence is dropped", "\x1b[1;5", {}, "\x1b[1;5", {}},
        {"half a UTF-8 character is dropped", "\xE2\x96", {}, "\xE2\x96", {}},
    };
    for (const PauseCase& k : cases) {
        const Decoded waiting = decodeAll(k.bytes, MoreInput::mayFollow);
        EXPECT_EQ(waiting.keys, k.keysWhenMayFollow) << k.name;
        EXPECT_EQ(waiting.left, k.leftWhenMayFollow) << k.name;
        // This decodes the full input again and does not continue from waiting.left, so
        // keysAfterPause repeats the keys that were already known: "q" stands in both lists of its
        // row.
        const Decoded decided = decodeAll(k.bytes, MoreInput::none);
        EXPECT_EQ(decided.keys, k.keysAfterPause) << k.name;
        // With MoreInput::none the decoder has to settle everything, as a key or by dropping it;
        // needMore would show up here as bytes left.
        EXPECT_EQ(decided.left, "") << k.name;
    }
}

TEST(TerminalKeys, BytesThatAreNoKeyAreDropped) {
    // Most rows end in a plain "a", which shows that decoding resumes at the first good byte and
    // that the bad ones do not swallow it. The NUL row gives its length of 3, since the literal
    // would otherwise end after the first "a".
    const KeyCase cases[] = {
        {"NUL", std::string("a\0b", 3), {"a", "b"}},
        {"a stray continuation byte", "\x80" "a", {"a"}},
        {"a byte that starts no UTF-8", "\xFF\xC0\xF5" "a", {"a"}},
        {"a lead byte without its continuation", "\xC3" "a", {"a"}},
        {"a character outside the PC set", "\xE2\x82\xAC" "a", {"a"}},
        {"a character of four bytes", "\xF0\x9F\x98\x80" "a", {"a"}},
        {"an overlong encoding", "\xE0\x80\xAF" "a", {"a"}},
        {"a device report", "\x1b[?1;2c" "a", {"a"}},
        {"bracketed paste marks", "\x1b[200~x\x1b[201~", {"x"}},
        {"an unknown ~ key", "\x1b[99~\x1b[0~" "a", {"a"}},
        {"an unknown final byte", "\x1b[1;5X\x1bOx" "a", {"a"}},
        {"a modifier out of range", "\x1b[1;99A" "a", {"a"}},
        {"intermediate bytes", "\x1b[1 q" "a", {"a"}},
        {"a sequence broken by a control byte", "\x1b[12\x01", {"\x01"}},
        {"an endless sequence", "\x1b[" + std::string(40, '1'), {}},
    };
    for (const KeyCase& k : cases) {
        const Decoded d = decodeAll(k.bytes, MoreInput::mayFollow);
        EXPECT_EQ(d.keys, k.keys) << k.name;
        // Under mayFollow this also proves that the endless sequence, ESC [ and forty digits, is
        // given up and not kept waiting for a final byte.
        EXPECT_EQ(d.left, "") << k.name;
    }
}

// A BBS client's bytes are PC characters, one byte one character (the line
// editor decides which it takes); escape sequences and control keys are as
// in any terminal.
TEST(TerminalKeys, ABbsClientsBytesArePcCharacters) {
    // C3 A9 is the row to compare with kSequences: as UTF-8 the two bytes are one character, \x82,
    // while here they stay two keys. FF, dropped as UTF-8, is a key here too.
    const KeyCase cases[] = {
        {"e acute", "\x82", {"\x82"}},
        {"a full block", "\xDB", {"\xDB"}},
        {"what would start UTF-8", "\xC3\xA9", {"\xC3", "\xA9"}},
        {"byte 255", "\xFF", {"\xFF"}},
        {"letters and keys", "a\x1b[A\r\x7f\x03", {"a", ext(72), "\r", "\b", kBreak}},
        {"F2", "\x1bOQ", {ext(60)}},
    };
    for (const KeyCase& k : cases) {
        // Even when told that nothing follows, the decoder has to take a complete ESC O Q as F2
        // and not as Alt-O and a "Q".
        const Decoded d = decodeAll(k.bytes, MoreInput::none, TypedBytes::pc);
        EXPECT_EQ(d.keys, k.keys) << k.name;
        EXPECT_EQ(d.left, "") << k.name;
    }
}

TEST(TerminalKeys, TheStartOfABracketedPasteIsFound) {
    // Calls the decoder directly, because decodeAll treats a paste start and dropped bytes alike
    // and would hide the kind.
    const DecodedInput start = decodeTerminalInput("\x1b[200~text", MoreInput::mayFollow);
    EXPECT_EQ(start.kind, DecodedInput::Kind::pasteStart);
    // Six bytes are the marker ESC [ 2 0 0 ~ alone; "text" has to stay in the input for the paste
    // to take.
    EXPECT_EQ(start.usedBytes, 6u);
    // ESC [ 2 0 may still become the paste start, its end or F9 (ESC [ 20 ~), so it cannot be
    // decided yet.
    EXPECT_EQ(decodeTerminalInput("\x1b[20", MoreInput::mayFollow).kind, DecodedInput::Kind::needMore);
    EXPECT_EQ(decodeTerminalInput("\x1b[201~", MoreInput::mayFollow).kind, DecodedInput::Kind::dropped)
        << "an end with no start is no key";
}

struct PasteBytesCase {
    const char* name;
    std::vector<std::string> reads;  // the input as it arrives, the start marker taken
    TypedBytes bytes;
    // The text after conversion, and the number of characters left out of it: the ESC in "a ESC
    // [Ab" is removed and counted as 1, while "[Ab" stays as text.
    PastedText paste;
    std::string after;  // what is left for the key decoder
};

TEST(TerminalPaste, APasteIsTakenUpToItsEndAcrossReads) {
    const PasteBytesCase cases[] = {
        {"in one read", {"one\rtwo\x1b[201~x"}, TypedBytes::utf8, {"one\ntwo", 0}, "x"},
        {"the end marker cut anywhere", {"ab\x1b", "[2", "01", "~y"}, TypedBytes::utf8, {"ab", 0}, "y"},
        {"a UTF-8 character cut in two", {"caf\xC3", "\xA9\x1b[201~"}, TypedBytes::utf8, {"caf\x82", 0}, ""},
        {"an escape sequence inside is no key", {"a\x1b[Ab\x1b[201~"}, TypedBytes::utf8, {"a[Ab", 1}, ""},
        {"a BBS client's PC characters", {"caf\x82\r\n\x1b[201~"}, TypedBytes::pc, {"caf\x82\n", 0}, ""},
    };
    for (const PasteBytesCase& test : cases) {
        BracketedPaste paste;
        std::string input;
        bool done = false;
        for (const std::string& read : test.reads) {
            // The end may be reported at the last read and no sooner, so done must still be false
            // before each further read.
            ASSERT_FALSE(done) << test.name << ": ended early";
            // Appended, not assigned: whatever takeFrom leaves in input has to meet the bytes of
            // the next read.
            input += read;
            done = paste.takeFrom(input);
        }
        ASSERT_TRUE(done) << test.name;
        // The kind of bytes is named here for the first time, after the end was found, so
        // conversion sees the whole paste: C3 from one read and A9 from the next become a single
        // \x82.
        EXPECT_EQ(paste.take(test.bytes), test.paste) << test.name;
        EXPECT_EQ(input, test.after) << test.name;
    }
}

TEST(TerminalPaste, AnEndlessPasteKeepsItsLongestAndCountsTheRest) {
    BracketedPaste paste;
    std::string input;
    for (int i = 0; i < 100; ++i) {
        input += std::string(1024, 'a');
        // Passing the limit does not end the paste; it ends at its marker, and until then the
        // surplus must not reach the key decoder.
        EXPECT_FALSE(paste.takeFrom(input));
    }
    input += "\x1b[201~";
    ASSERT_TRUE(paste.takeFrom(input));
    const PastedText text = paste.take(TypedBytes::utf8);
    EXPECT_EQ(text.text.size(), kLongestPasteBytes);
    // 100 reads of 1024 bytes are 102400 characters of one byte each, so the kept text and the
    // count of the rest add up to exactly that.
    EXPECT_EQ(text.leftOut, 100 * 1024 - static_cast<int>(kLongestPasteBytes));
}

}  // namespace
}  // namespace vren
