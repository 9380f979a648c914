// The whole new-game setup on a temporary drive: the choices, the warning,
// the ends without writing and the write-back of the hand-over record.
#include <gtest/gtest.h>

#include "core/draft.h"
#include "core/handover_record.h"
#include "setup/new_game.h"
#include "setup_fixtures.h"

namespace vren::test {
namespace {

// The colons matter: the setup hands this text on in one piece, where an ordinary run would make
// three lines of it.
const std::string kMessage = "FIRST:SECOND:THIRD";

class NewGameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        paintBackdrop(t.screen());
        // The 'A' record names the own player, PLAYER 12. The directory then lists PLAYER 01,
        // PLAYER 02, PLAYER 12 and Player 12 in that order: entry 3 is the own name and entry 4
        // differs from it only in case. The boards are HOMER, then WAVES.
        writeConfig(t.tp.drive, {directoryRecord(playerName(1)), configRecord('A', "PLAYER 12"),
                                 directoryRecord(playerName(2)),
                                 boardRecord('E', "HOMER", "QWK", "H1", "", "", "home"),
                                 boardRecord('T', "WAVES", "BLUEWAVE", "W2", "ARJ", "ARJ", "waves"),
                                 directoryRecord(playerName(12)), directoryRecord("Player 12")});
        handover = handoverRecord("NEW GAME", "GAME TWO", kMessage);
        t.tp.drive.write("VREN/VREN-IN.DAT", handover);
        // The tests call the setup directly, without processHandover(), so the record has to be
        // put both on the drive and in memory.
        t.c.handover.bytes = handover;
    }
    void run(std::string_view keys) {
        t.tp.typeKeys(keys);
        EXPECT_EQ(runNewGameSetup(t.c), Next::goOn);
    }
    // The counterpart of run(), for keys that leave the setup early: Next::end is expected instead
    // of Next::goOn.
    void runUntilEnd(std::string_view keys) {
        t.tp.typeKeys(keys);
        expectRunEnded([&] { return runNewGameSetup(t.c) == Next::end; });
    }
    std::string handoverFile() { return t.tp.drive.read("VREN/VREN-IN.DAT"); }

    TestComposer t;
    std::string handover;
};

TEST_F(NewGameFlowTest, ThePlayersTheBoardAndTheWriteBack) {
    // The first Down and Enter take entry 2, PLAYER 02; the second pair takes board 2, WAVES.
    run("{DOWN}{ENTER}{DOWN}{ENTER}");
    EXPECT_EQ(t.c.state.playerNames[1], "PLAYER 12");
    EXPECT_EQ(t.c.state.playerNames[2], "PLAYER 02");
    std::string expected = handover;
    // The write-back touches two ranges only: 12 bytes at 0 for the packet's name and 3 bytes at
    // 1673 for the board's short text. The ending follows the board's format, NEW for BLUEWAVE and
    // QWK for QWK.
    expected.replace(0, 12, "WAVES.NEW   ");
    expected.replace(1673, 3, "W2 ");
    EXPECT_EQ(handoverFile(), expected);
    EXPECT_EQ(t.c.handover.bytes, expected);
    EXPECT_EQ(t.c.incomingLines[1], kMessage);
    EXPECT_EQ(t.c.incomingLines[2], "GAME TWO");
    EXPECT_EQ(t.c.incomingLines[3], "");
    EXPECT_EQ(t.c.incomingLineCount, 0);
    EXPECT_FALSE(t.c.list.has_value()) << "the list is released";
    EXPECT_TRUE(t.screen().page(0) == t.screen().page(1)) << "the backdrop as before";
}

TEST_F(NewGameFlowTest, TheRecordIsWrittenBackAsTheFileHoldsItNow) {
    std::string changed = handover;
    changed[20] = 'Z';  // the game system's own range, changed since the record was read
    // "OTHER" is as long as "FIRST", so the rest of the message keeps its place. The file now
    // differs from the record in memory; writing that one back would undo both changes.
    changed.replace(146, 5, "OTHER");
    t.tp.drive.write("VREN/VREN-IN.DAT", changed);
    run("{ENTER}{ENTER}");
    changed.replace(0, 12, "HOMER.QWK   ");
    changed.replace(1673, 3, "H1 ");
    EXPECT_EQ(handoverFile(), changed);
    EXPECT_EQ(t.c.incomingLines[1], "OTHER:SECOND:THIRD");
}

// A file that ends right after "NEW GAME": written back whole, the padding
// it lacked as blanks, so the record reads as the short one did, a new game
// of the same hand-over.
TEST_F(NewGameFlowTest, AShortRecordIsWrittenBackAsTheWholeOneItStoodFor) {
    const std::string shortFile = handover.substr(0, HandoverRecord::kGameName.offset + 8);
    t.tp.drive.write("VREN/VREN-IN.DAT", shortFile);
    // This is the short file as a reader holds it: filled up with NULs, with heldBytes marking
    // where the file ended.
    HandoverRecord asRead;
    asRead.bytes = shortFile + std::string(HandoverRecord::kLength - shortFile.size(), '\0');
    asRead.heldBytes = static_cast<int>(shortFile.size());
    ASSERT_TRUE(asksForNewGame(asRead));
    run("{ENTER}{ENTER}");
    // The padding must reach the file as blanks. Once the record is whole, NULs after the name
    // would be part of it, and it would no longer ask for a new game.
    std::string expected = shortFile + std::string(HandoverRecord::kLength - shortFile.size(), ' ');
    expected.replace(0, 12, "HOMER.QWK   ");
    expected.replace(1673, 3, "H1 ");
    EXPECT_EQ(handoverFile(), expected);
    HandoverRecord again;
    again.bytes = handoverFile();
    EXPECT_TRUE(asksForNewGame(again)) << "the record written back asks for the same new game";
    // The identity has to stay equal although the packet's name went from "OLD.QWK" to "HOMER.QWK"
    // and the padding from NULs to blanks.
    EXPECT_EQ(handoverIdentity(again), handoverIdentity(asRead)) << "and is the same hand-over to a draft";
}

TEST_F(NewGameFlowTest, EscapeOrAnEmptyChoiceEndsTheRunWithNothingWritten) {
    // The first two scripts leave at the player list, the last two at the board list. Page Down
    // leads to a page without entries, where Enter chooses a blank row.
    const char* scripts[] = {"{ESC}", "{PGDN}{ENTER}", "{ENTER}{ESC}", "{ENTER}{PGDN}{ENTER}"};
    for (const char* keys : scripts) {
        runUntilEnd(keys);
        EXPECT_EQ(handoverFile(), handover) << keys;
    }
}

TEST_F(NewGameFlowTest, TheOwnPlayerShowsTheWarningThenTheFirstPage) {
    // The own player is entry 11, the first row of page 2, so Page Down and Enter choose it.
    std::vector<std::string> records{configRecord('A', playerName(11))};
    for (int i = 1; i <= 11; ++i) records.push_back(directoryRecord(playerName(i)));
    records.push_back(boardRecord('E', "HOMER", "QWK", "H1", "", "", "home"));
    writeConfig(t.tp.drive, records);
    t.tp.typeKeys("{PGDN}{ENTER}x");
    // 'x' does not close the warning: the script runs out while it is still on the screen.
    EXPECT_THROW((void)runNewGameSetup(t.c), KeyScriptEnded);
    EXPECT_EQ(textAt(t.screen(), 9, 26, 31), "    Player Has Been Entered!   ");
    // Escape leaves the warning up and Enter closes it. The list is then back on page 1, row 1, so
    // Down and Enter take PLAYER 02, and the last Enter takes HOMER.
    run("{PGDN}{ENTER}{ESC}{ENTER}{DOWN}{ENTER}{ENTER}");
    EXPECT_EQ(t.c.state.playerNames[2], "PLAYER 02") << "Down from row 1 of the first page";
}

TEST_F(NewGameFlowTest, ANameThatDiffersOnlyInCaseIsAccepted) {
    // Three Downs reach entry 4, "Player 12". The comparison with the own name "PLAYER 12" minds
    // case, so no warning comes and the second Enter already chooses the board.
    run("{DOWN}{DOWN}{DOWN}{ENTER}{ENTER}");
    EXPECT_EQ(t.c.state.playerNames[2], "Player 12");
    EXPECT_NE(handoverFile(), handover);
}

}  // namespace
}  // namespace vren::test
