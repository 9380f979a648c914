// The setup of a new game, run by the hand-over processing when the record
// says "NEW GAME": the local player and an opponent from the player
// directory, a bulletin board, the packet file name made from the board, and
// the hand-over record written back. Escape or an empty choice in either list
// ends the run at once with nothing written.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/composer.h"

namespace vren {

constexpr int kPlayersInNewGame = 2;

// "          Enter Player " + n + "'s Name".
std::string playerPrompt(int playerNumber);

// True when player n's name equals another player's non-empty name, both
// with trailing blanks removed; exact, so a change of case is another name.
bool nameTakenByOtherPlayer(const std::array<std::string, 3>& playerNames, int playerNumber);

// From a board line without its trailing blanks: the board name (characters
// 1-8, trailing blanks removed) with ".QWK" for the format "QWK       ", ".NEW"
// for "BLUEWAVE  ", nothing for any other format.
std::string packetFileNameFor(std::string_view boardLine);
// Characters 21-23 of the line, blank-padded.
std::string boardCFor(std::string_view boardLine);

// The warning panel for a player chosen twice; only Enter leaves it.
void showDuplicateWarning(Composer& c);

// Called by processHandover only. Leaves playerNames 1 and 2, incomingLines
// 1 (messageText) and 2 (fieldTwo), and the hand-over record with its new
// packetFileName and boardC, also in the file; or ends the run.
Next runNewGameSetup(Composer& c);

}  // namespace vren
