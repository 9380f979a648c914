// vren-records: the game system's record files as readable text and back,
// and a check of a drive before a player meets a failure. See help_texts.cpp.
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bounded_read.h"
#include "config_source.h"
#include "core/config_file.h"
#include "dump_fingerprint.h"
#include "drive_check.h"
#include "drive_init.h"
#include "field_source.h"
#include "help_texts.h"
#include "player_command.h"
#include "record_size.h"
#include "record_write.h"
#include "source_text.h"
#include "vren-image/image_data_file.h"
#include "vren-image/tool_error.h"
#include "platform/files/files.h"
#include "platform/process/process.h"

namespace {

using namespace vren::records;

// Scripts can tell the outcomes apart: 1 covers failures and also problems found by check, 2 a
// command line that was not understood.
constexpr int kStatusDone = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;

// Whole files in; record files out through the composer's record layer
// (record_write.h).
std::string readText(const std::filesystem::path& file, std::uintmax_t largestBytes) {
    return readBounded(file, largestBytes);
}

std::string fullPath(const std::filesystem::path& file) {
    std::error_code ec;
    // Resolves links and dots even where the end of the path does not exist. If that fails, the
    // plain absolute path is used, so a fingerprint still names the file independently of the
    // current directory.
    const auto full = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    return (ec ? std::filesystem::absolute(file) : full).string();
}

bool isRecordKind(std::string_view word) { return word == "config" || word == "handover" || word == "outgoing"; }

// A null result means the config kind, which has records instead of named fields. Callers test the
// word with isRecordKind first, because an unknown word would look like config here.
const RecordLayout* fieldLayout(std::string_view kind) {
    if (kind == "handover") return &handoverLayout();
    if (kind == "outgoing") return &outgoingLayout();
    return nullptr;
}

int writeRecord(const std::string& kind, const std::filesystem::path& source, const std::filesystem::path& output) {
    const std::string text = readText(source, kLargestSourceBytes);
    try {
        const RecordLayout* layout = fieldLayout(kind);
        // The source is converted and its fingerprint read before writeRecordFile is entered, so a
        // faulty source leaves the output file as it was. The last argument is the record length
        // for config and 1 for the two field layouts.
        writeRecordFile(output, layout ? fieldRecordBytes(*layout, text) : configFileBytes(text), fingerprintIn(text),
                        layout ? 1 : vren::ConfigRecord::kLength);
    } catch (const SourceFaults& e) {
        // Prints every fault with its line, so that a source can be corrected in one go. Other
        // exceptions pass on to main.
        for (const SourceFault& fault : e.faults) {
            std::cerr << "vren-records: " << source.string() << ":" << fault.line << ": " << fault.what << "\n";
        }
        return kStatusFailed;
    }
    return kStatusDone;
}

int dumpRecord(const std::string& kind, const std::filesystem::path& file, bool force) {
    const std::string bytes = readText(file, kLargestRecordFileBytes);
    // The size is tested before anything goes to standard output, so a refused dump leaves no
    // half-written text in a redirected file.
    if (const auto misfit = sizeMisfit(kind, bytes.size()); misfit && !force) {
        std::cerr << "vren-records: " << file.string() << ": " << *misfit << "; not dumped as " << kind
                  << " (--force dumps it anyway)\n";
        return kStatusFailed;
    }
    // The fingerprint is taken from the bytes already read, not from a second read, so it belongs
    // to exactly the text that follows. writeRecord picks it up again through fingerprintIn.
    std::cout << "# " << file.string() << " as text; 'vren-records " << kind
              << " SOURCE OUTPUT' writes it back\n"
              << fingerprintLine(fingerprintOf(bytes, fullPath(file)));
    if (const RecordLayout* layout = fieldLayout(kind)) {
        std::cout << fieldRecordSource(*layout, bytes);
        return kStatusDone;
    }
    // configSource sets this to the bytes left after the last whole record: a 170-byte file has
    // two 80-byte records and 10 bytes over. The text is still printed, but the status is failure
    // because writing it back would not restore those bytes.
    std::size_t partialBytes = 0;
    std::cout << configSource(bytes, partialBytes);
    if (partialBytes == 0) return kStatusDone;
    std::cerr << "vren-records: " << file.string() << ": ends " << partialBytes
              << " bytes into a record; those bytes are not in the text\n";
    return kStatusFailed;
}

int checkDriveCommand(const std::filesystem::path& drive, const std::string& directory) {
    std::error_code ec;
    // Tested first so that a mistyped path gives one clear line instead of a report full of
    // missing files.
    if (!std::filesystem::is_directory(drive, ec)) {
        throw vren::image_tool::ToolError(drive.string() + ": no such directory to check as a drive");
    }
    const DriveReport report = checkDrive(drive, directory);
    // Notes are printed but do not count: a drive with notes alone still ends with status 0.
    for (const DriveProblem& note : report.notes) std::cout << "note: " << problemLine(note) << "\n";
    for (const DriveProblem& problem : report.problems) std::cout << problemLine(problem) << "\n";
    if (report.problems.empty()) {
        std::cout << "No problems: a run on " << drive.string() << " would meet none.\n";
        return kStatusDone;
    }
    std::cout << report.problems.size() << (report.problems.size() == 1 ? " problem" : " problems") << " on "
              << drive.string() << ".\n";
    return kStatusFailed;
}

// The sample drive beside this program, installed or in the build tree.
SamplePlace findSample() {
    std::error_code ec;
    std::string looked;
    // The places are tried in order and the first existing directory wins. Those passed over are
    // collected as "A or B" for the error message.
    for (const SamplePlace& place : samplePlaces(vren::programFile().parent_path())) {
        if (std::filesystem::is_directory(place.drive, ec)) return place;
        looked += (looked.empty() ? "" : " or ") + place.drive.string();
    }
    throw vren::image_tool::ToolError("no sample drive to lay the drive from (looked in " + looked + ")");
}

// The command that starts the composer on `drive`, as this system's shell has it.
std::string runOnDrive(const std::string& drive) {
    std::string command = vren::hostHelp().runOnDrive;
    // Puts the drive in place of the two characters "{}". The host's text must contain them,
    // because replace throws when find returns npos.
    return command.replace(command.find("{}"), 2, drive);
}

int initCommand(const std::filesystem::path& directory) {
    // findSample is evaluated before initDrive is entered, so a missing sample stops the command
    // before anything is laid in the directory.
    const std::vector<std::string> written = initDrive(directory, findSample());
    std::cout << "Laid a drive in " << directory.string() << ":\n";
    for (const std::string& file : written) std::cout << "  " << file << "\n";
    // The player and board names are fixed text, so they have to stay in step with the sample
    // drive.
    std::cout << "The player MARGOT can start a new game with DESMOND on the board VRENNET:\n"
              << "  " << runOnDrive(directory.string()) << "\n";
    return kStatusDone;
}

// Returns the status instead of throwing, so callers can write "return usageError(...)" and the
// catch in main plays no part.
int usageError(const std::string& message) {
    std::cerr << "vren-records: " << message << "\n" << kUsage;
    return kStatusUsage;
}

int playerCommand(const std::vector<std::string>& args) {
    const std::string what = args.size() > 1 ? args[1] : "";
    // Operands are counted after the action word: "player rename FILE NAME NEWNAME" is five
    // arguments, 2 + 3, and add or delete makes four. A missing action becomes an empty string and
    // fails the test below.
    const std::size_t operands = what == "rename" ? 3 : 2;
    if ((what != "add" && what != "rename" && what != "delete") || args.size() != 2 + operands) {
        return usageError("player takes add FILE NAME, rename FILE NAME NEWNAME or delete FILE NAME");
    }
    const PlayerChange change = what == "add" ? PlayerChange::add
                                : what == "rename" ? PlayerChange::rename
                                                   : PlayerChange::remove;
    // args[4] exists only for rename, so it is read only when three operands were counted.
    std::cout << changePlayer(args[2], change, args[3], operands == 3 ? args[4] : "") << "\n";
    return kStatusDone;
}

// Expects a non-empty list whose first word commandHelp knows; main sees to both. Whatever matches
// no branch is treated as check, so a new command needs its own branch here as well as a help
// text.
int runCommand(const std::vector<std::string>& args) {
    const std::string& command = args[0];
    const std::size_t operands = args.size() - 1;
    if (isRecordKind(command)) {
        if (operands != 2) return usageError(command + " takes SOURCE OUTPUT");
        return writeRecord(command, vren::hostPath(args[1]), vren::hostPath(args[2]));
    }
    if (command == "dump") {
        // The option counts only directly after dump. "dump --force config FILE" has three
        // operands, which moves the kind to args[2] and the file to args[3]; without it they are
        // args[1] and args[2].
        const bool force = operands == 3 && args[1] == "--force";
        if (operands != 2 && !force) return usageError("dump takes [--force] KIND FILE");
        const std::string& kind = args[force ? 2 : 1];
        if (!isRecordKind(kind)) return usageError("no record kind '" + kind + "' (config, handover, outgoing)");
        return dumpRecord(kind, vren::hostPath(args[force ? 3 : 2]), force);
    }
    if (command == "player") return playerCommand(args);
    if (command == "init") {
        if (operands != 1) return usageError("init takes DIRECTORY");
        return initCommand(vren::hostPath(args[1]));
    }
    if (operands < 1 || operands > 2) return usageError("check takes DRIVE [DIRECTORY]");
    const std::string directory = operands == 2 ? args[2] : "\\GFX\\";
    // Catches both an empty argument and one of blanks alone, since the search returns npos for
    // either.
    if (directory.find_first_not_of(' ') == std::string::npos) {
        return usageError("an empty DIRECTORY ends a run of the composer at once; there is nothing to check");
    }
    return checkDriveCommand(vren::hostPath(args[1]), directory);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = vren::commandArguments(argc, argv);
    if (args.empty()) return usageError("no command");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "--version") {
        if (args.size() != 1) return usageError(command + " stands alone");
        // VREN_VERSION must be a string literal, because it is joined to its neighbours at compile
        // time.
        std::cout << (command == "--version" ? "vren-records " VREN_VERSION "\n" : kUsage);
        return kStatusDone;
    }
    // The help table also decides which words are commands, so an unknown one is turned away
    // before runCommand sees it.
    const char* help = commandHelp(command);
    if (!help) return usageError("unknown command '" + command + "'");
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        std::cout << help;
        return kStatusDone;
    }
    // Failures deeper down arrive as exceptions and become one line and status 1.
    try {
        return runCommand(args);
    } catch (const std::exception& e) {
        std::cerr << "vren-records: " << e.what() << "\n";
        return kStatusFailed;
    }
}
