#include "player_command.h"

#include "bounded_read.h"
#include "core/config_file.h"
#include "core/field_widths.h"
#include "core/text.h"
#include "platform/files/files.h"
#include "platform/run_end.h"
#include "vren-image/tool_error.h"

namespace vren::records {
namespace {

// The name as the directory stores it: in capitals; refused when it is
// empty, longer than the field or holds a ':' (which would split a message).
std::string directoryName(std::string_view typed) {
    const std::string name = inCapitals(withoutBlanks(typed, BlankEnds::both));
    if (name.empty()) throw image_tool::ToolError("a player's name may not be empty");
    if (name.size() > static_cast<std::size_t>(kPlayerNameWidth)) {
        throw image_tool::ToolError("'" + name + "' is longer than a player's name (25 characters)");
    }
    if (name.find(':') != std::string::npos) throw image_tool::ToolError("a ':' in '" + name + "' would split a message");
    return name;
}

// The number of the first listed directory record named `name`, or 0.
std::int64_t listedAt(RecordFile& file, std::int64_t count, std::string_view name) {
    for (std::int64_t n = 1; n <= count; ++n) {
        const std::string record = file.read(n, FailingOperation::playerRead);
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
    const std::string newName = change == PlayerChange::rename ? directoryName(typedNewName) : std::string();
    const std::filesystem::path host = std::filesystem::absolute(file);
    Files files(host.parent_path(), host.parent_path());
    const auto refuse = [&](const std::string& why) { return image_tool::ToolError(file.string() + ": " + why); };
    try {
        RecordFile record(files, FileName{file.string(), host}, ConfigRecord::kLength, FailingOperation::playerOpen);
        const std::int64_t length = record.length(FailingOperation::playerLength);
        if (static_cast<std::uintmax_t>(length) > kLargestRecordFileBytes) throw refuse("larger than any record file");
        const std::int64_t count = recordCount(length, ConfigRecord::kLength);
        const std::int64_t at = listedAt(record, count, name);
        if (change == PlayerChange::add) {
            if (at != 0) throw refuse(name + " is listed already, as record " + std::to_string(at));
            record.replace(count + 1, directoryRecordBytes(ConfigRecord::kInForceMark, name),
                           FailingOperation::playerAdd);
            return "Added " + name + " as record " + std::to_string(count + 1) + ".";
        }
        if (at == 0) throw refuse("no listed player " + name + "; nothing was written");
        if (change == PlayerChange::rename) {
            record.replace(at, directoryRecordBytes(ConfigRecord::kInForceMark, newName),
                           FailingOperation::playerRename);
            return "Renamed " + name + " to " + newName + " in record " + std::to_string(at) + ".";
        }
        record.replace(at, directoryRecordBytes(ConfigRecord::kDeletedMark, name), FailingOperation::playerDelete);
        return "Marked " + name + " deleted in record " + std::to_string(at) + ".";
    } catch (const FailureStop& stop) {
        throw refuse(stop.text + ": nothing was written");
    }
}

}  // namespace vren::records
