/*
 * Takes a new game from its first screen to the rewritten hand-over record. The names are settled
 * first, then the board; the chosen board line alone supplies both the packet file name and
 * boardC. Each choice passes through withoutTrailingBlanks, so a blank row and Escape look the
 * same and end the setup before the hand-over record is written. The screens share page 1 as their
 * backdrop and c.state.playerNames as the place where duplicates are found.
 */
#include "setup/new_game.h"

#include "platform/keys/pc_keys.h"
#include "core/composer.h"
#include "core/text.h"
#include "setup/board_list.h"
#include "core/config_file.h"
#include "setup/player_directory.h"

namespace vren {
namespace {

// Chooses player n until the name is not another player's; an empty choice
// ends the run.
Next choosePlayerNumber(Composer& c, int n) {
    for (;;) {
        const std::string name = withoutTrailingBlanks(choosePlayer(c, playerPrompt(n)));
        if (name.empty()) return Next::end;
        // Stored before the check because nameTakenByOtherPlayer reads the name from the array; a
        // refused duplicate is overwritten on the next round.
        c.state.playerNames[n] = name;
        if (!nameTakenByOtherPlayer(c.state.playerNames, n)) return Next::goOn;
        showDuplicateWarning(c);
    }
}

// Reads the record again so that every byte the setup does not set is the
// file's current content; the write is crash-safe, since a torn hand-over
// record would leave the game system without its game.
void writeBackHandover(Composer& c, std::string_view packetFileName, std::string_view boardC) {
    {
        // The inner block destroys the RecordFile before closeAllFiles runs.
        RecordFile file(c.platform.files, HandoverRecord::kPath, HandoverRecord::kLength,
                        FailingOperation::newGameHandoverOpen);
        c.handover.bytes = file.read(1, FailingOperation::newGameHandoverRead);
        c.handover.heldBytes = HandoverRecord::heldBytesIn(file.length(FailingOperation::newGameHandoverLength));
        c.handover.padWhatTheFileLacked();
        c.handover.set(HandoverRecord::kPacketFileName, packetFileName);
        c.handover.set(HandoverRecord::kBoardC, boardC);
        file.replace(1, c.handover.bytes, FailingOperation::newGameHandoverWrite);
    }
    c.platform.files.closeAllFiles();
}

}  // namespace

std::string playerPrompt(int playerNumber) {
    return "          Enter Player " + std::to_string(playerNumber) + "'s Name";
}

bool nameTakenByOtherPlayer(const std::array<std::string, 3>& playerNames, int playerNumber) {
    const std::string name = withoutTrailingBlanks(playerNames[playerNumber]);
    for (int other = 1; other <= kPlayersInNewGame; ++other) {
        const std::string otherName = withoutTrailingBlanks(playerNames[other]);
        // Slot 0 is not looked at, and an empty slot does not count as taken.
        if (other != playerNumber && !otherName.empty() && otherName == name) return true;
    }
    return false;
}

// The format is compared with its padding to ten characters. For example, "EXAMPLE" in characters
// 1-8, "QWK" padded over 10-19 and "001" in 21-23 give "EXAMPLE.QWK" here and "001" from
// boardCFor.
std::string packetFileNameFor(std::string_view boardLine) {
    const std::string name = withoutTrailingBlanks(textPart(boardLine, 1, 8));
    const std::string_view format = textPart(boardLine, 10, 10);
    if (format == "QWK       ") return name + ".QWK";
    if (format == "BLUEWAVE  ") return name + ".NEW";
    return name;
}

// Padding matters because the caller has stripped the line: one that ends at character 21 still
// gives three characters, the last two blank.
std::string boardCFor(std::string_view boardLine) { return paddedPart(boardLine, 21, 3); }

void showDuplicateWarning(Composer& c) {
    c.screen.fillBox(190, 70, 460, 170, 0);
    c.screen.drawBox(190, 70, 460, 170, 15);
    c.screen.setTextColor(12);
    c.screen.moveCursor(7, 26);
    c.screen.printLine("         W A R N I N G         ");
    c.screen.setTextColor(14);
    c.screen.moveCursor(9, 26);
    c.screen.printLine("    Player Has Been Entered!   ");
    c.screen.moveCursor(11, 26);
    c.screen.printLine("   Press <Enter> To Try Again  ");
    runKeyLoop(c.platform.keyboard,
               [](const std::string& key) { return key == pc::keyString(pc::kEnter) ? std::optional(true) : std::nullopt; });
    c.screen.copyPage(1, 0);
}

Next runNewGameSetup(Composer& c) {
    // Must come before any list or warning is drawn, as both restore page 0 from this copy.
    c.screen.copyPage(0, 1);
    c.state.playerNames[1].clear();
    c.state.playerNames[2].clear();
    loadOwnPlayerName(c);
    // Set before the loop, so that player 2's choice is checked against it.
    c.state.playerNames[1] = withoutTrailingBlanks(c.ownPlayerName);
    for (int n = 2; n <= kPlayersInNewGame; ++n) {
        if (choosePlayerNumber(c, n) == Next::end) return Next::end;
    }

    const std::string line = withoutTrailingBlanks(chooseBoard(c));
    if (line.empty()) return Next::end;
    // The line is a string of its own, so the list can go before the line is used.
    c.list.reset();
    writeBackHandover(c, packetFileNameFor(line), boardCFor(line));
    c.screen.copyPage(1, 0);
    // Taken after the write-back, which has read the record again, so both lines come from those
    // newer bytes.
    c.incomingLines[1] = c.handover.fieldText(HandoverRecord::kMessageText);
    c.incomingLines[2] = c.handover.fieldText(HandoverRecord::kFieldTwo);
    return Next::goOn;
}

}  // namespace vren
