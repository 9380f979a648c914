// Record files for tests, built as the game system writes them, whatever the
// composer's own code makes of them: configuration files record by record,
// and hand-over records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "test_platform.h"

namespace vren::test {

// One 80-byte configuration record: the kind and its text, padded to 79.
std::string configRecord(char kind, std::string_view text);
// A directory record in force, "R" + "N" + the name.
std::string directoryRecord(std::string_view name);
// A board record in force of kind "E" or "T".
std::string boardRecord(char kind, std::string_view name, std::string_view format, std::string_view c,
                        std::string_view packer, std::string_view unpacker, std::string_view description);

// The bytes of a file made of these records.
std::string configBytes(const std::vector<std::string>& records);
// VREN/VREN-CFG.DAT made of these records.
void writeConfig(const TempDrive& drive, const std::vector<std::string>& records);
// The records of VREN/VREN-CFG.DAT.
std::vector<std::string> readConfig(const TempDrive& drive);

// A hand-over record of 1676 bytes: the fields given, "OLD.QWK" and "old"
// as packetFileName and boardC, and bytes of every value in the ranges the
// composer does not use.
std::string handoverRecord(std::string_view gameName, std::string_view fieldTwo, std::string_view messageText);

}  // namespace vren::test
