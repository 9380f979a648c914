/*
 * Changes one player in a file of fixed-length records. changePlayer first brings the typed names
 * into their stored form, so an unusable name is refused before the file is opened; it then finds
 * the player's record number with listedAt and replaces a single record. Record numbers start at
 * 1, which leaves 0 free to mean "not listed". File failures are turned into the same one-line
 * ToolError as refusals.
 */
#include "player_command.h"

#include <algorithm>

#include "bounded_read.h"
#include "source_text.h"
#include "core/config_file.h"
#include "core/field_widths.h"
#include "core/text.h"
#include "platform/files/files.h"
#include "platform/run_end.h"
#include "vren-image/tool_error.h"

namespace vren::records {
namespace {

// A name as messages show it: UTF-8, any control code escaped.
std::string shown(std::string_view name) { return sourceText(name); }

// The name as the directory stores it: in PC characters, in capitals;
// refused when it is empty, longer than the field, holds a control code, a
// character the PC set lacks or a ':' (which would split a message).
std::string directoryName(std::string_view typed) {
    std::string fault;
    const auto pc = toPcCharacters(typed, fault);
    if (!pc) throw image_tool::ToolError("a player's name must be UTF-8 text of characters the PC character set holds");
    // Blanks and case are settled before the tests below, so these judge what would be stored: "
    // ab " becomes "AB" and has length 2.
    const std::string name = inCapitals(withoutBlanks(*pc, BlankEnds::both));
    if (name.empty()) throw image_tool::ToolError("a player's name may not be empty");
    const auto isControlCode = [](char ch) {
        // Where char is signed, PC characters from 128 up are negative and would pass for control
        // codes without this cast.
        const auto byte = static_cast<unsigned char>(ch);
        return byte < 32 || byte == 127;
    };
    if (std::any_of(name.begin(), name.end(), isControlCode)) {
        throw image_tool::ToolError("a control code in '" + shown(name) + "' cannot be part of a player's name");
    }
    // Counts bytes after the conversion, one for each PC character, so an accented letter that
    // takes two bytes in UTF-8 uses one place.
    if (name.size() > static_cast<std::size_t>(kPlayerNameWidth)) {
        throw image_tool::ToolError("'" + shown(name) + "' is longer than a player's name (" +
                                    std::to_string(kPlayerNameWidth) + " characters)");
    }
    if (name.find(':') != std::string::npos) {
        throw image_tool::ToolError("a ':' in '" + shown(name) + "' would split a message");
    }
    return name;
}

// The number of the first listed directory record named `name`, or 0.
std::int64_t listedAt(RecordFile& file, std::int64_t count, std::string_view name) {
    for (std::int64_t n = 1; n <= count; ++n) {
        const std::string record = file.read(n, FailingOperation::playerRead);
        // The record is the letter R, the mark, then the name from offset 2, padded with blanks.
        // Records marked deleted do not match, so a deleted name can be added again.
        if (record[0] == 'R' && record[1] == ConfigRecord::kInForceMark &&
            withoutTrailingBlanks(record.substr(2, kPlayerNameWidth)) == name) {
            return n;
        }
    }
    return 0;
}

}  // namespace

std::string changePlayer(const std::filesystem::path& file, PlayerChange change, std::string_view typedName,
                         std::string_view typedNewName) {
    const std::string name = directoryName(typedName);
    // Only rename has a new name to test; for the others the empty default would be refused as an
    // empty name.
    const std::string newName = change == PlayerChange::rename ? directoryName(typedNewName) : std::string();
    // A bare file name has no parent path, so it is made absolute before its directory is taken.
    const std::filesystem::path host = std::filesystem::absolute(file);
    Files files(host.parent_path(), host.parent_path());
    const auto refuse = [&](const std::string& why) { return image_tool::ToolError(file.string() + ": " + why); };
    try {
        // The same open file serves the search and the write, so the record number found is used
        // on the file it was found in.
        RecordFile record(files, FileName{file.string(), host}, ConfigRecord::kLength, FailingOperation::playerOpen);
        const std::int64_t length = record.length(FailingOperation::playerLength);
        if (static_cast<std::uintmax_t>(length) > kLargestRecordFileBytes) throw refuse("larger than any record file");
        const std::int64_t count = recordCount(length, ConfigRecord::kLength);
        const std::int64_t at = listedAt(record, count, name);
        if (change == PlayerChange::add) {
            if (at != 0) throw refuse(shown(name) + " is listed already, as record " + std::to_string(at));
            // Writes after the last counted record: with 12 records the new one is 13. The places
            // of deleted players are not reused.
            record.replace(count + 1, directoryRecordBytes(ConfigRecord::kInForceMark, name),
                           FailingOperation::playerAdd);
            return "Added " + shown(name) + " as record " + std::to_string(count + 1) + ".";
        }
        if (at == 0) throw refuse("no listed player " + shown(name) + "; nothing was written");
        if (change == PlayerChange::rename) {
            // A new name that is stored the same as the old one would find the player's own
            // record, so that case skips the search and is no conflict.
            const std::int64_t taken = newName == name ? 0 : listedAt(record, count, newName);
            if (taken != 0) {
                throw refuse(shown(newName) + " is listed already, as record " + std::to_string(taken) +
                             "; nothing was written");
            }
            record.replace(at, directoryRecordBytes(ConfigRecord::kInForceMark, newName),
                           FailingOperation::playerRename);
            return "Renamed " + shown(name) + " to " + shown(newName) + " in record " + std::to_string(at) + ".";
        }
        // The name stays in the record and only the mark changes, so the other players keep their
        // record numbers.
        record.replace(at, directoryRecordBytes(ConfigRecord::kDeletedMark, name), FailingOperation::playerDelete);
        return "Marked " + shown(name) + " deleted in record " + std::to_string(at) + ".";
    } catch (const FailureStop& stop) {
        throw refuse(stop.text + ": nothing was written");
    }
}

}  // namespace vren::records
