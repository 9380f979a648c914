// The bulletin-board list: the board records ("E" and "T", mark "N") of the
// configuration file as 62-character table lines, browsed and chosen with
// the list selector. Boards are maintained by the game system, so this screen
// has no commands of its own.
#pragma once

#include <string>
#include <string_view>

#include "setup/list_selector.h"

namespace vren {

struct Composer;
struct ConfigRecord;

constexpr int kBoardLineWidth = 62;

// The table line of a board record: name, format, C value, packer and
// unpacker, then the description with a capital first letter and small
// letters after it, each column followed by a blank.
std::string boardLine(const ConfigRecord& record);

// Adds the record to the list when it is a board record in force and the list
// has room; false once the list is full.
bool addBoardEntry(LoadedList& list, int recordNumber, const ConfigRecord& record);

// c.list filled with the first 100 listed board records, both kinds mixed in
// file order.
void loadBoardList(Composer& c);

// The selector's values for the board list: "E" boards in colour 13, others 5.
ListScreen boardListScreen();

// Shows the list and returns the chosen board's whole line, or the empty text
// after Escape.
std::string chooseBoard(Composer& c);

}  // namespace vren
