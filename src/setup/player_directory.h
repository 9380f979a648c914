// The player directory: the directory records ("R", mark "N") of the
// configuration file, shown by the list selector so that the local player can
// pick an opponent, and add, change or delete players on the way. Every
// change goes to the file at once and the list is loaded again after it.
#pragma once

#include <string>
#include <string_view>

#include "core/config_file.h"
#include "setup/list_selector.h"

namespace vren {

struct Composer;

// Adds the record to the list when it is a directory record in force and the
// list has room; false once the list is full.
bool addDirectoryEntry(LoadedList& list, int recordNumber, const ConfigRecord& record);

// c.list filled with the first 100 listed directory records in file order.
void loadPlayerDirectory(Composer& c);

// The selector's values for the player directory; `prompt` is shown inside
// the panel, on the row between the title and the column header.
ListScreen playerDirectoryScreen(std::string prompt);

// Shows the directory and returns the chosen entry's 25 characters, or the
// empty text after Escape. Leaves the directory in c.list.
std::string choosePlayer(Composer& c, std::string_view prompt);

}  // namespace vren
