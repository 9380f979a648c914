/*
 * Builds c.list anew by passing the configuration records through an entry function, which either
 * rejects a record or gives the text to list for it.
 */
#include "setup/list_loader.h"

#include "core/composer.h"
#include "core/config_file.h"

namespace vren {

bool addListEntry(LoadedList& list, int recordNumber, const ConfigRecord& record, ListEntryOf entryOf) {
    if (list.listCount >= LoadedList::kCapacity) return false;
    if (auto entry = entryOf(record)) {
        // Raised before the stores, so entries are numbered from 1.
        ++list.listCount;
        list.listKinds[list.listCount] = record.kind;
        list.listEntries[list.listCount] = std::move(*entry);
        list.listRecordNumbers[list.listCount] = static_cast<std::int16_t>(recordNumber);
    }
    // Checked again after adding, so the entry that takes the last slot also ends the pass.
    return list.listCount < LoadedList::kCapacity;
}

void loadList(Composer& c, const std::string& blank, ListEntryOf entryOf) {
    LoadedList& list = c.list.emplace();
    list.listEntries.fill(blank);
    list.listKinds.fill(' ');
    forEachConfigRecord(c, [&list, entryOf](int recordNumber, const ConfigRecord& record) {
        return addListEntry(list, recordNumber, record, entryOf);
    });
    c.platform.files.closeAllFiles();
}

}  // namespace vren
