// vren-records: builds the game system's record files from readable text
// sources, for the sample drive and for tests.
//   vren-records config SOURCE OUTPUT     \VREN\VREN-CFG.DAT
//   vren-records handover SOURCE OUTPUT   \VREN\VREN-IN.DAT
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "record_sources.h"

namespace {

constexpr const char* kUsage =
    "usage: vren-records config SOURCE OUTPUT\n"
    "       vren-records handover SOURCE OUTPUT\n"
    "Builds a record file of the VREN game system from a UTF-8 text source.\n"
    "Lines that are empty or start with '#' are comments.\n"
    "\n"
    "config: the configuration file VREN-CFG.DAT, one 80-byte record per line:\n"
    "  the kind letter, then the record's text from position 1 (at most 79\n"
    "  characters, padded with blanks). For example\n"
    "    AMARGOT                                  own player, positions 1-25\n"
    "    P\\VREN\\FACES\\                            face directory\n"
    "    CNMARGOT                   MARGOT        face record: mark, name, code\n"
    "    RNDESMOND                                directory record\n"
    "    ENVRENNET QWK       V01PKZIP   PKUNZIP Vren network board\n"
    "\n"
    "handover: the hand-over record VREN-IN.DAT (1676 bytes), from lines\n"
    "  'name = value' for the fields packetFileName, gameName, fieldTwo,\n"
    "  messageText and boardC ('name += value' appends). A value loses its\n"
    "  surrounding blanks unless it stands in double quotes. 'bodyLine = text'\n"
    "  adds a message line of 70 characters; '{body}' in messageText is replaced\n"
    "  by the lines run together without trailing blanks. Unset bytes are blanks.\n";

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h") {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 4 || (command != "config" && command != "handover")) {
        std::cerr << kUsage;
        return 2;
    }
    const std::filesystem::path source = argv[2];
    try {
        const std::string text = slurp(source);
        writeFile(argv[3], command == "config" ? vren::records::configFileBytes(text)
                                               : vren::records::handoverRecordBytes(text));
    } catch (const vren::records::SourceError& e) {
        std::cerr << "vren-records: " << source.string() << ":" << e.line << ": " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "vren-records: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
