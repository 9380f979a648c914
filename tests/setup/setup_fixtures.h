// Fixtures for the setup tests: a backdrop that no panel colour matches by
// chance, loaded lists, and configuration files built record by record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <ostream>

#include "setup/list_navigation.h"
#include "core/loaded_list.h"
#include "test_platform.h"

namespace vren {
inline void PrintTo(const ListView& v, std::ostream* out) {
    *out << "{offset " << v.pageOffset << ", row " << v.highlightedRow << "}";
}
}  // namespace vren

namespace vren::test {

// Stripes of colours 1-6 on page 0, saved to page 1 as the setup finds it.
void paintBackdrop(Screen& screen);

// A 25-character player name "PLAYER nn".
std::string playerName(int n);

// A player directory of `count` entries named playerName(1..count), whose
// record numbers are 10 + the entry number.
LoadedList playerList(int count);

// One 80-byte configuration record: the kind and its text, padded to 79.
std::string configRecord(char kind, std::string_view text);
// A directory record in force, "R" + "N" + the name.
std::string directoryRecord(std::string_view name);
// A board record in force of kind "E" or "T".
std::string boardRecord(char kind, std::string_view name, std::string_view format, std::string_view c,
                        std::string_view packer, std::string_view unpacker, std::string_view description);

// VREN/VREN-CFG.DAT made of these records.
void writeConfig(const TempDrive& drive, const std::vector<std::string>& records);
// The records of VREN/VREN-CFG.DAT.
std::vector<std::string> readConfig(const TempDrive& drive);

// A hand-over record of 1676 bytes: the fields given, "OLD.QWK" and "old"
// as packetFileName and boardC, and bytes of every value in the ranges the
// composer does not use.
std::string handoverRecord(std::string_view gameName, std::string_view fieldTwo, std::string_view messageText);

}  // namespace vren::test
