// Reading the hand-over record and splitting its incoming text.
#include <gtest/gtest.h>

#include <vector>

#include "core/handover_record.h"
#include "setup/handover.h"
#include "test_composer.h"

namespace vren::test {
namespace {

// Every byte starts as 'u', so code that strays outside the three fields set here picks up visible
// text instead of blanks. set() pads a short value with blanks to the field's width, so
// "BOARD.QWK" reads back as 12 characters.
HandoverRecord recordWith(std::string_view gameName, std::string_view messageText) {
    HandoverRecord r;
    r.bytes.assign(HandoverRecord::kLength, 'u');  // the unused ranges hold the game system's data
    r.set(HandoverRecord::kPacketFileName, "BOARD.QWK");
    r.set(HandoverRecord::kGameName, gameName);
    r.set(HandoverRecord::kMessageText, messageText);
    return r;
}

class Handover : public ::testing::Test {
protected:
    // Only the folder is made here. A test that writes no record therefore starts from a missing
    // file.
    void SetUp() override { t.tp.drive.makeDirectory("VREN"); }
    void writeRecord(const HandoverRecord& r) { t.tp.drive.write("VREN/VREN-IN.DAT", r.bytes); }
    // Lines are numbered from 1 and slot 0 is skipped: a count of 2 gives elements 1 and 2. Slots
    // past the count are not looked at.
    std::vector<std::string> lines() const {
        return {t.c.incomingLines.begin() + 1, t.c.incomingLines.begin() + 1 + t.c.incomingLineCount};
    }
    TestComposer t;
};

struct SplitCase {
    const char* name;
    std::string messageText;
    std::vector<std::string> wantLines;
};

TEST_F(Handover, TheIncomingTextIsSplitAtEachColon) {
    const SplitCase cases[] = {
        {"four fields, the third empty", "MESS=1:ANNE:BOB::HELLO", {"MESS=1", "ANNE", "BOB", "", "HELLO"}},
        {"a separator at the end", "AB:", {"AB", ""}},
        {"only blanks", "", {""}},
        {"leading and inner blanks stay", "  AB: C D", {"  AB", " C D"}},
        {"blanks before a separator stay", "AB  :CD", {"AB  ", "CD"}},
        {"a full field", std::string(1499, 'x') + ":", {std::string(1499, 'x'), ""}},
    };
    for (const SplitCase& k : cases) {
        // A line that is counted but not stored, an empty one above all, would show up as "stale".
        t.c.incomingLines.fill("stale");
        writeRecord(recordWith("GAME 7", k.messageText));
        EXPECT_EQ(processHandover(t.c), Next::goOn);
        EXPECT_EQ(lines(), k.wantLines) << k.name;
        EXPECT_EQ(t.c.handover.packetFileName(), "BOARD.QWK   ") << k.name;
    }
}

TEST_F(Handover, FiveHundredLinesAreKeptAndTheRestIsIgnored) {
    std::string text;
    for (int i = 1; i < 500; ++i) text += std::to_string(i % 10) + ":";
    writeRecord(recordWith("", text + "LAST"));
    EXPECT_EQ(processHandover(t.c), Next::goOn);
    ASSERT_EQ(t.c.incomingLineCount, 500);
    EXPECT_EQ(t.c.incomingLines[499], "9");
    EXPECT_EQ(t.c.incomingLines[500], "LAST");

    for (const char* rest : {"LAST:MORE", "LAST::::::", "LAST:MORE:AND:MORE"}) {
        writeRecord(recordWith("", text + rest));
        EXPECT_EQ(processHandover(t.c), Next::goOn);
        EXPECT_EQ(t.c.incomingLineCount, 500) << rest;
        EXPECT_EQ(t.c.incomingLines[500], "LAST") << "nothing stored past line 500: " << rest;
    }
    // 1500 colons would make 1501 empty lines, the most the field can ask for; the count still
    // stops at 500.
    writeRecord(recordWith("", std::string(1500, ':')));
    EXPECT_EQ(processHandover(t.c), Next::goOn);
    EXPECT_EQ(t.c.incomingLineCount, 500);
}

TEST_F(Handover, AMissingFileReadsAsZeroBytesAndIsCreatedEmpty) {
    EXPECT_EQ(processHandover(t.c), Next::goOn);
    // The record has its full length in memory even when the file gives nothing, so fields can be
    // cut from it at their fixed offsets.
    EXPECT_EQ(t.c.handover.bytes, std::string(HandoverRecord::kLength, '\0'));
    EXPECT_EQ(lines(), std::vector<std::string>{""}) << "the missing padding counts as blanks";
    EXPECT_TRUE(t.tp.drive.exists("VREN/VREN-IN.DAT"));
    EXPECT_EQ(t.tp.drive.read("VREN/VREN-IN.DAT"), "");
}

TEST_F(Handover, AShortFileEndsInZeroBytes) {
    const HandoverRecord full = recordWith("GAME", "A:B");
    // The message text starts at byte 146, so 148 bytes keep "A:" and lose "B". The second line is
    // then empty, not a run of NULs.
    t.tp.drive.write("VREN/VREN-IN.DAT", full.bytes.substr(0, 148));
    EXPECT_EQ(processHandover(t.c), Next::goOn);
    EXPECT_EQ(t.c.handover.bytes.size(), std::size_t(HandoverRecord::kLength));
    EXPECT_EQ(t.c.handover.bytes.substr(0, 148), full.bytes.substr(0, 148));
    EXPECT_EQ(t.c.handover.bytes.substr(148), std::string(HandoverRecord::kLength - 148, '\0'));
    EXPECT_EQ(lines(), (std::vector<std::string>{"A", ""}));
}

TEST_F(Handover, OnlyNewGameInCapitalsWithTrailingBlanksAsksForTheSetup) {
    const std::pair<const char*, bool> cases[] = {
        {"NEW GAME", true},   {"NEW GAME                 ", true}, {" NEW GAME", false},
        {"new game", false},  {"New Game", false},                 {"NEW  GAME", false},
        {"NEW GAMES", false}, {"", false},
    };
    for (const auto& [gameName, wanted] : cases) {
        EXPECT_EQ(asksForNewGame(recordWith(gameName, "")), wanted) << "'" << gameName << "'";
    }
    // Only what lies past the end of a short file reads as blanks; NULs that
    // the file holds are characters like any other.
    HandoverRecord nulPadded = recordWith("NEW GAME", "");
    // The field is 25 characters wide: 8 for the name, then 17 NULs.
    nulPadded.bytes.replace(HandoverRecord::kGameName.offset + 8, 17, 17, '\0');
    EXPECT_FALSE(asksForNewGame(nulPadded)) << "NULs the file holds";
    // heldBytes tells how many bytes came from the file. With the end right after the name, all 17
    // NULs lie past it and count as blanks; two bytes more and two NULs belong to the name, which
    // no longer matches.
    nulPadded.heldBytes = HandoverRecord::kGameName.offset + 8;
    EXPECT_TRUE(asksForNewGame(nulPadded)) << "a short file's missing padding";
    nulPadded.heldBytes = HandoverRecord::kGameName.offset + 10;
    EXPECT_FALSE(asksForNewGame(nulPadded)) << "two NULs the file holds, then its end";
}

// The game system's whole record whose gameName is "NEW GAME" and NULs is no
// new game: its record is read as an ordinary run's, and never rewritten.
// Only a file that ends inside the field has its missing bytes as blanks.
TEST_F(Handover, NulsTheFileHoldsAreNoPaddingButItsMissingBytesAre) {
    HandoverRecord whole = recordWith("NEW GAME", "A:B");
    whole.bytes.replace(HandoverRecord::kGameName.offset + 8, 17, 17, '\0');
    writeRecord(whole);
    EXPECT_EQ(processHandover(t.c), Next::goOn);
    EXPECT_FALSE(asksForNewGame(t.c.handover));
    EXPECT_EQ(lines(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(t.tp.drive.read("VREN/VREN-IN.DAT"), whole.bytes) << "not rewritten";

    // The same bytes, cut right after the name, now ask for a new game, because the field's last
    // 17 bytes are missing from the file.
    t.tp.drive.write("VREN/VREN-IN.DAT", whole.bytes.substr(0, HandoverRecord::kGameName.offset + 8));
    try {
        (void)processHandover(t.c);  // the setup takes over and waits for keys
    } catch (const KeyScriptEnded&) {
    }
    // The record is stored in the composer before the setup starts, so it can still be looked at
    // after the exception has ended the setup.
    EXPECT_TRUE(asksForNewGame(t.c.handover)) << "a file that ends after NEW GAME";
}

TEST_F(Handover, ANewGameIsNotSplit) {
    writeRecord(recordWith("NEW GAME", "A:B:C"));
    try {
        (void)processHandover(t.c);  // the setup takes over; how it ends is its own business
    } catch (const KeyScriptEnded&) {
    } catch (const FailureStop&) {
    }
    // The text would have given three lines; a count of 0 shows that the setup took over before
    // the split.
    EXPECT_EQ(t.c.incomingLineCount, 0);
    EXPECT_TRUE(asksForNewGame(t.c.handover));
}

}  // namespace
}  // namespace vren::test
