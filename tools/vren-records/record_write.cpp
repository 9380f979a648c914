/*
 * Writes a whole record file through the composer's record layer and turns each FailureStop into
 * one ToolError line with advice for the operator. One open RecordFile serves the optional
 * comparison with the dump and then the replacement, so the comparison has to come first.
 */
#include "record_write.h"

#include "bounded_read.h"
#include "platform/files/files.h"
#include "platform/run_end.h"
#include "vren-image/tool_error.h"

namespace vren::records {
namespace {

// What the operator can do about each refusal.
std::string whatToDo(const std::string& failure) {
    // Matched against the exact failure text; an unlisted text gets the general last answer.
    if (failure == "Permission denied") return "another program holds the file; nothing was written";
    if (failure == "Path not found") return "no such folder (none is made); nothing was written";
    if (failure == "Path/File access error") return "this user may not write it; nothing was written";
    if (failure == "Disk full") return "the disk has no room for it; the file is as it was";
    return "the file is as it was";
}

}  // namespace

void writeRecordFile(const std::filesystem::path& file, std::string_view bytes,
                     const std::optional<Fingerprint>& dumped, int recordLength) {
    // Made absolute first, since a bare file name has an empty parent path and Files is given the
    // folder.
    const std::filesystem::path host = std::filesystem::absolute(file);
    Files files(host.parent_path(), host.parent_path());
    try {
        // The record length plays no part in writing a whole file.
        RecordFile record(files, FileName{file.string(), host}, 1, FailingOperation::recordWriteOpen);
        std::error_code ec;
        // Only this side is resolved here, so dumped->file must already be canonical to match. A
        // fingerprint of another file does not hold up the write.
        if (dumped && std::filesystem::weakly_canonical(host, ec) == std::filesystem::path(dumped->file)) {
            const Fingerprint now =
                fingerprintOf(record.readWhole(kLargestRecordFileBytes, FailingOperation::recordWriteReadWhole));
            if (!now.sameBytes(*dumped)) {
                throw image_tool::ToolError(file.string() + ": changed since the dump (" +
                                            changeSince(*dumped, now, recordLength) +
                                            "); nothing was written; dump it again and make the change there");
            }
        }
        // close stays inside the try so that a FailureStop it raises is reported like the others.
        record.replaceAll(bytes, FailingOperation::recordWriteWhole);
        record.close();
    } catch (const FailureStop& stop) {
        throw image_tool::ToolError(file.string() + ": " + stop.text + ": " + whatToDo(stop.text));
    }
}

}  // namespace vren::records
