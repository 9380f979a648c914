// Loading a list screen's entries from the configuration file: one pass in
// file order, the first 100 records that belong in the list, each shown as
// its entry text.
#pragma once

#include <optional>
#include <string>

#include "core/loaded_list.h"

namespace vren {

struct Composer;
struct ConfigRecord;

// The entry a record shows in the list, or nothing when it is not listed.
using ListEntryOf = std::optional<std::string> (*)(const ConfigRecord& record);

// Adds the record's entry, its kind letter and its record number when it is
// listed and the list has room; false once the list is full.
bool addListEntry(LoadedList& list, int recordNumber, const ConfigRecord& record, ListEntryOf entryOf);

// c.list filled from the configuration file; unused entries hold `blank`.
void loadList(Composer& c, const std::string& blank, ListEntryOf entryOf);

}  // namespace vren
