/*
 * Passes single configuration records to addDirectoryEntry and checks the LoadedList it leaves:
 * which records are listed, what is stored for one, and when the list is full. The record fixtures
 * build 80-byte strings, and asRecord splits each into its kind byte and the text after it.
 * Entries are read from index 1, not 0.
 */
#include <gtest/gtest.h>

#include "core/config_file.h"
#include "setup/player_directory.h"
#include "setup_fixtures.h"

namespace vren::test {
namespace {

ConfigRecord asRecord(const std::string& bytes) { return {bytes[0], bytes.substr(1)}; }

TEST(DirectoryEntries, OnlyDirectoryRecordsInForceAreListed) {
    struct Case {
        const char* name;
        std::string record;
        bool listed;
    };
    const Case cases[] = {
        {"in force", directoryRecord("ALICE"), true},
        {"deleted", configRecord('R', "YALICE"), false},
        {"any other mark", configRecord('R', "nALICE"), false},
        {"a blank mark", configRecord('R', " ALICE"), false},
        {"the own-player record", configRecord('A', "NALICE"), false},
        {"a face record", configRecord('C', "NALICE"), false},
        {"a small kind letter", configRecord('r', "NALICE"), false},
    };
    for (const Case& k : cases) {
        LoadedList list;
        addDirectoryEntry(list, 4, asRecord(k.record));
        EXPECT_EQ(list.listCount, k.listed ? 1 : 0) << k.name;
    }
}

TEST(DirectoryEntries, TheEntryIsTheNameWithItsRecordNumber) {
    LoadedList list;
    // The 25 letters after the N fill the name field exactly, so an entry that ran on would show
    // NOT-READ.
    addDirectoryEntry(list, 7, asRecord(configRecord('R', "NAbcdefghijklmnopqrstuvwxyNOT-READ")));
    ASSERT_EQ(list.listCount, 1);
    EXPECT_EQ(list.listEntries[1], "Abcdefghijklmnopqrstuvwxy") << "positions 2-26 exactly, as stored";
    EXPECT_EQ(list.listRecordNumbers[1], 7);
}

TEST(DirectoryEntries, The120thRecordDoesNotFit) {
    LoadedList list;
    int n = 0;
    // The call that stores entry 100 is expected to return false itself, so n stops at 100, not
    // 101.
    for (bool more = true; more && n < 120;) {
        ++n;
        more = addDirectoryEntry(list, n, asRecord(directoryRecord(playerName(n))));
    }
    EXPECT_EQ(n, 100);
    EXPECT_EQ(list.listCount, 100);
    EXPECT_EQ(list.listEntries[100], playerName(100));
}

}  // namespace
}  // namespace vren::test
