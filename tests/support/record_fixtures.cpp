/*
 * Builds records of fixed-width fields by padding and joining them, and cuts a configuration file
 * back into records. The configuration records all go through configRecord, whose fixed length
 * lets them follow each other without separators.
 */
#include "record_fixtures.h"

#include "core/text.h"

namespace vren::test {

std::string configRecord(char kind, std::string_view text) { return std::string(1, kind) + padded(text, 79); }

std::string directoryRecord(std::string_view name) { return configRecord('R', "N" + padded(name, 25)); }

std::string boardRecord(char kind, std::string_view name, std::string_view format, std::string_view c,
                        std::string_view packer, std::string_view unpacker, std::string_view description) {
    // The fields take 1 + 8 + 10 + 3 + 8 + 8 + 20 = 58 bytes; configRecord pads the other 21.
    return configRecord(kind, "N" + padded(name, 8) + padded(format, 10) + padded(c, 3) + padded(packer, 8) +
                                  padded(unpacker, 8) + padded(description, 20));
}

std::string configBytes(const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    return bytes;
}

void writeConfig(const TempDrive& drive, const std::vector<std::string>& records) {
    drive.write("VREN/VREN-CFG.DAT", configBytes(records));
}

std::vector<std::string> readConfig(const TempDrive& drive) {
    const std::string bytes = drive.read("VREN/VREN-CFG.DAT");
    std::vector<std::string> records;
    // A short rest is kept as a last record: 170 bytes give pieces of 80, 80 and 10.
    for (std::size_t at = 0; at < bytes.size(); at += 80) records.push_back(bytes.substr(at, 80));
    return records;
}

std::string handoverRecord(std::string_view gameName, std::string_view fieldTwo, std::string_view messageText) {
    std::string bytes(1676, '\0');
    // As 37 is odd, 256 bytes in a row hold each value once; i = 7 gives 270 % 256 = 14.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 37 + 11) % 256);
    bytes.replace(0, 12, padded("OLD.QWK", 12));
    bytes.replace(40, 25, padded(gameName, 25));
    bytes.replace(65, 25, padded(fieldTwo, 25));
    bytes.replace(146, 1500, padded(messageText, 1500));
    bytes.replace(1673, 3, "old");
    return bytes;
}

}  // namespace vren::test
