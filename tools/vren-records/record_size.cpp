/*
 * Decides from the byte count alone whether a file can be of the kind it is called, and words the
 * refusal when it cannot. A configuration file may hold any number of whole records, a hand-over
 * record has one exact size, and an outgoing message has a range of sizes.
 */
#include "record_size.h"

#include "core/config_file.h"
#include "core/handover_record.h"
#include "exchange/outgoing_message.h"

namespace vren::records {

// A kind that is neither "config" nor "handover" is judged as outgoing, so callers must check the
// word first.
std::optional<std::string> sizeMisfit(std::string_view kind, std::uintmax_t bytes) {
    const std::string size = std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    if (kind == "config") {
        // An empty file passes as zero records. With 80-byte records, 160 bytes pass and 165 leave
        // a remainder of 5 and are refused.
        if (bytes % ConfigRecord::kLength == 0) return std::nullopt;
        return size + ", but a configuration file is whole records of " + std::to_string(ConfigRecord::kLength) +
               " bytes";
    }
    if (kind == "handover") {
        if (bytes == HandoverRecord::kLength) return std::nullopt;
        return size + ", but a hand-over record is " + std::to_string(HandoverRecord::kLength) + " bytes";
    }
    // The composer writes the message's bytes into the first record and
    // never shortens the file.
    if (bytes >= OutgoingRecord::kBytes && bytes <= OutgoingRecord::kRecordLength) return std::nullopt;
    return size + ", but an outgoing message is " + std::to_string(OutgoingRecord::kBytes) + " to " +
           std::to_string(OutgoingRecord::kRecordLength) + " bytes";
}

}  // namespace vren::records
