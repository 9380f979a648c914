/*
 * Checks the text form of an unsent message and the rules that tie it to its drive and hand-over.
 * A sample draft is encoded and parsed back, then its text is spoiled in one way at a time and
 * must be refused as a whole. Further tests cover the identity taken from a hand-over record, the
 * file prefix made from drive and identity, and the two comparisons that tell whether a message
 * has changed or holds something worth keeping. The text and comparison tests share the sample, so
 * a change to it moves expectations in both.
 */
#include "core/draft.h"

#include <gtest/gtest.h>

#include "core/handover_record.h"

namespace vren::test {
namespace {

// A draft whose every field differs from the defaults, with the bytes a
// draft can meet: a quoted line with a PC character, a backslash, an empty
// line, trailing blanks, a line of 70 characters.
Draft sampleDraft() {
    Draft d;
    d.ties = {"/srv/pbm drive", "3f2a9c0d81e4b756"};
    d.savedDate = "12-24-1993";
    d.savedTime = "14:05:09";
    d.addressee = "DESMOND";
    // 14 + 46 = 60 characters, the longest subject accepted; 61 is refused below.
    d.subject = "THE NORTH GATE" + std::string(46, ' ');
    d.lines[0] = "Dear Desmond,   ";
    d.lines[1] = "*>caf\x82 \\ back";
    d.lines[2] = std::string(70, 'x');
    d.lines[18] = "last";
    d.caseFlags[1] = 1;
    d.caseFlags[18] = 1;
    d.cursorRow = 14;
    d.topOffset = 8;
    d.cursorColumn = 70;
    return d;
}

// The sample's text with line `name` replaced by `line` (or removed when
// `line` is empty); the whole text when `name` is not found.
std::string withLine(const std::string& name, const std::string& line) {
    std::string text = encodeDraft(sampleDraft());
    const std::size_t at = text.find("\n" + name + " = ");
    if (at == std::string::npos) return text;
    const std::size_t end = text.find('\n', at + 1);
    // From at + 1, end - at characters take in the line and its own line break, so removing it
    // leaves no empty line behind.
    text.replace(at + 1, end - at, line.empty() ? "" : line + "\n");
    return text;
}

TEST(DraftText, ReadsBackWhatItWrites) {
    const Draft d = sampleDraft();
    const std::string text = encodeDraft(d);
    const auto back = parseDraft(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(*back, d);
    // The byte 82 hex and the backslash are written as \x and two hex digits; the 1 before the
    // text is the line's case flag.
    EXPECT_NE(text.find("line 2 = 1 *>caf\\x82 \\x5C back\n"), std::string::npos) << text;
    EXPECT_NE(text.find("line 4 = 0\n"), std::string::npos) << "an empty line has no blank after its flag\n" << text;
    EXPECT_NE(text.find("line 1 = 0 Dear Desmond,   \n"), std::string::npos) << "trailing blanks are kept\n" << text;
    // The saved line must have both a date and a time to be read, so these are set and the rest
    // stays at its defaults.
    Draft blank;
    blank.savedDate = "01-01-2000", blank.savedTime = "00:00:00";
    EXPECT_EQ(parseDraft(encodeDraft(blank)), blank) << "empty texts and lines too";
}

TEST(DraftText, RefusesWhatItWouldNotWrite) {
    const std::string good = encodeDraft(sampleDraft());
    // Apart from the empty text, each case departs from the good one in a single place. The length
    // cases go one past what the sample holds, 71 against 70 and 61 against 60, so both sides of
    // the limit are fixed. Appended lines follow an otherwise complete text, which shows that
    // extra or repeated names are refused too.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another version", "vrenmess draft 2" + good.substr(good.find('\n'))},
        {"no line break at the end", good.substr(0, good.size() - 1)},
        {"a line missing", withLine("line 19", "")},
        {"the cursor missing", withLine("cursor", "")},
        {"a name twice", good + "line 3 = 0 again\n"},
        {"an unknown name", good + "colour = 14\n"},
        {"no separator", withLine("addressee", "addressee DESMOND")},
        {"a case flag of 2", withLine("line 5", "line 5 = 2 text")},
        {"no blank after the flag", withLine("line 5", "line 5 = 0text")},
        {"a line of 71", withLine("line 5", "line 5 = 0 " + std::string(71, 'a'))},
        {"a subject of 61", withLine("subject", "subject = " + std::string(61, 'A'))},
        {"a cursor row of 3", withLine("cursor", "cursor = 3 0 1")},
        {"a cursor row of 15", withLine("cursor", "cursor = 15 0 1")},
        {"a scroll of 9", withLine("cursor", "cursor = 4 9 1")},
        {"a column of 0", withLine("cursor", "cursor = 4 0 0")},
        {"a column of 71", withLine("cursor", "cursor = 4 0 71")},
        {"a cursor of two numbers", withLine("cursor", "cursor = 4 0")},
        {"a signed number", withLine("cursor", "cursor = +4 0 1")},
        {"a cut escape", withLine("line 5", "line 5 = 0 ab\\x4")},
        {"an escape without x", withLine("line 5", "line 5 = 0 ab\\\\")},
        {"an escape of no hex", withLine("line 5", "line 5 = 0 ab\\xZZ")},
        {"a raw control byte", withLine("line 5", "line 5 = 0 a\tb")},
        {"a raw PC character", withLine("line 5", "line 5 = 0 caf\x82")},
        {"a month of 13", withLine("saved", "saved = 13-24-1993 14:05:09")},
        {"an hour of 24", withLine("saved", "saved = 12-24-1993 24:05:09")},
        {"a date without time", withLine("saved", "saved = 12-24-1993")},
    };
    for (const auto& k : cases) EXPECT_FALSE(parseDraft(k.text).has_value()) << k.name << "\n" << k.text;
}

HandoverRecord record(const std::string& gameName, const std::string& packet, const std::string& text) {
    HandoverRecord r;
    r.bytes.assign(HandoverRecord::kLength, ' ');
    r.set(HandoverRecord::kGameName, gameName);
    r.set(HandoverRecord::kPacketFileName, packet);
    r.set(HandoverRecord::kMessageText, text);
    return r;
}

TEST(HandoverIdentity, FollowsEveryByteButWhatTheNewGameSetupWritesBack) {
    const HandoverRecord reply = record("VREN CONQUEST", "VRENNET.QWK", "MESS=1:DESMOND");
    const std::string identity = handoverIdentity(reply);
    EXPECT_EQ(identity.size(), 16u);
    EXPECT_EQ(identity.find_first_not_of("0123456789abcdef"), std::string::npos) << identity;
    EXPECT_EQ(handoverIdentity(reply), identity) << "the same record, the same identity";

    const struct {
        const char* name;
        HandoverRecord other;
    } changes[] = {
        {"another incoming text", record("VREN CONQUEST", "VRENNET.QWK", "MESS=1:VIKTOR")},
        {"another packet in a reply", record("VREN CONQUEST", "OTHER.QWK", "MESS=1:DESMOND")},
        {"another game", record("VREN EMPIRE", "VRENNET.QWK", "MESS=1:DESMOND")},
    };
    for (const auto& k : changes) EXPECT_NE(handoverIdentity(k.other), identity) << k.name;

    // In a new game the setup fills in the packet name and kBoardC itself, so neither may count:
    // otherwise the draft of this same hand-over would not be found again. In a reply the packet
    // name does count, as the table above shows.
    HandoverRecord setUp = record("NEW GAME", "", "");
    const std::string asRead = handoverIdentity(setUp);
    setUp.set(HandoverRecord::kPacketFileName, "VRENNET.QWK");
    setUp.set(HandoverRecord::kBoardC, "V01");
    EXPECT_EQ(handoverIdentity(setUp), asRead) << "the record the setup wrote back is the same hand-over";
    setUp.set(HandoverRecord::kFieldTwo, "GAME 0043");
    EXPECT_NE(handoverIdentity(setUp), asRead) << "any other field of a new game counts";

}

TEST(HandoverIdentity, AShortFileAsksForANewGameAsTheRunDecides) {
    // "NEW GAME" and nothing after it: the missing padding reads as blanks,
    // so the run sets a new game up and the identity leaves out what the
    // setup writes back.
    HandoverRecord shortFile;
    shortFile.bytes.replace(HandoverRecord::kGameName.offset, 8, "NEW GAME");
    // heldBytes is what tells missing padding from real NULs: at the end of this test the bytes
    // are the same, yet with all of them held the identity differs.
    shortFile.heldBytes = HandoverRecord::kGameName.offset + 8;
    const std::string asRead = handoverIdentity(shortFile);
    shortFile.bytes.replace(HandoverRecord::kPacketFileName.offset, 11, "VRENNET.QWK");
    EXPECT_EQ(handoverIdentity(shortFile), asRead);

    HandoverRecord heldNuls = shortFile;  // the same bytes, all held: NULs are no blanks
    heldNuls.heldBytes = HandoverRecord::kLength;
    EXPECT_NE(handoverIdentity(heldNuls), asRead);
}

TEST(DraftFilePrefix, OneForEachDriveAndHandover) {
    const std::string prefix = draftFilePrefix({"/srv/pbm", "3f2a9c0d81e4b756"});
    EXPECT_TRUE(prefix.starts_with("draft-")) << prefix;
    // 6 for "draft-" and 16 for the part made from the drive and the identity.
    EXPECT_EQ(prefix.size(), 6 + 16u);
    EXPECT_EQ(draftFilePrefix({"/srv/pbm", "3f2a9c0d81e4b756"}), prefix);
    EXPECT_NE(draftFilePrefix({"/srv/pbm2", "3f2a9c0d81e4b756"}), prefix);
    EXPECT_NE(draftFilePrefix({"/srv/pbm", "3f2a9c0d81e4b757"}), prefix);
    EXPECT_NE(draftFilePrefix({"/srv/pbm3", "f2a9c0d81e4b756"}), draftFilePrefix({"/srv/pbm", "33f2a9c0d81e4b756"}))
        << "the drive and the identity are kept apart";
}

// Only a message with something typed in it is worth a draft: not the one
// editing began with, and not one that was only blanked (F5).
TEST(HoldsSomethingTyped, NotTheMessageAsItBeganNorABlankedOne) {
    const Draft base = sampleDraft();
    // Hands each case its own changed copy, so base stays the message that editing began with.
    const auto with = [&](auto change) {
        Draft d = base;
        change(d);
        return d;
    };
    // Rows of 70 blanks, not empty strings: a blanked line must count as nothing typed although it
    // differs from the line it replaced.
    const auto blankLines = [](Draft& d) { d.lines.fill(std::string(70, ' ')); };
    const struct {
        const char* name;
        Draft now;
        bool holds;
    } cases[] = {
        {"as it began", base, false},
        {"as it began, the cursor moved", with([](Draft& d) { d.cursorRow = 5; }), false},
        {"a line typed", with([](Draft& d) { d.lines[4] = "new"; }), true},
        {"a case flag changed", with([](Draft& d) { d.caseFlags[0] = 1; }), true},
        {"every line blanked", with(blankLines), false},
        {"every line blanked, the subject blanked", with([&](Draft& d) { blankLines(d), d.subject = ""; }), false},
        {"every line blanked, a new subject", with([&](Draft& d) { blankLines(d), d.subject = "NEW"; }), true},
        {"a new subject", with([](Draft& d) { d.subject = "NEW"; }), true},
    };
    for (const auto& k : cases) EXPECT_EQ(holdsSomethingTyped(k.now, base), k.holds) << k.name;
    Draft empty;
    EXPECT_FALSE(holdsSomethingTyped(empty, empty)) << "a new game with nothing typed";
}

TEST(SameMessage, ComparesTheMessageAlone) {
    const Draft a = sampleDraft();
    Draft b = a;
    // The time, cursor and drive say when and where, not what was written, so a draft that differs
    // there is still the same message.
    b.savedTime = "15:00:00", b.cursorRow = 4, b.ties.drive = "/elsewhere";
    EXPECT_TRUE(sameMessage(a, b));
    // Assigning a first undoes the change before it, so each check sees one difference.
    b = a, b.lines[18] = "lost";
    EXPECT_FALSE(sameMessage(a, b));
    b = a, b.lines[18] = "last" + std::string(66, ' ');
    EXPECT_TRUE(sameMessage(a, b)) << "a line the line editor padded is the same line";
    b = a, b.lines[18] = " last";
    EXPECT_FALSE(sameMessage(a, b));
    b = a, b.caseFlags[0] = 1;
    EXPECT_FALSE(sameMessage(a, b));
    b = a, b.subject = "OTHER";
    EXPECT_FALSE(sameMessage(a, b));
}

}  // namespace
}  // namespace vren::test
