#include "core/config_file.h"

#include <algorithm>

#include "platform/files/files.h"
#include "core/composer.h"
#include "core/text.h"
#include "platform/run_end.h"

namespace vren {
// A directory record: kind "R", the mark, the name in 25 characters.
std::string directoryRecordBytes(char mark, std::string_view name) {
    // The mark and the 25-character name fill 26 of the 79 text positions; the other 53 become
    // blanks.
    return configRecordBytes('R', std::string(1, mark) + padded(name, kPlayerNameWidth));
}

std::string configRecordBytes(char kind, std::string_view text) {
    return std::string(1, kind) + padded(text, ConfigRecord::kTextWidth);
}

std::int64_t recordCount(std::int64_t lengthBytes, int recordLength) {
    // Doubling the remainder compares it with half a record without fractions. With 80-byte
    // records, 130 bytes leave 50, and 100 > 80 rounds up to 2; 280 bytes leave exactly half after
    // 3 records, and as 3 is odd the result is 4.
    const std::int64_t whole = lengthBytes / recordLength;
    const std::int64_t twiceRest = 2 * (lengthBytes % recordLength);
    const bool roundUp = twiceRest > recordLength || (twiceRest == recordLength && whole % 2 == 1);
    return whole + (roundUp ? 1 : 0);
}

namespace {

// Every record of the open `file`, read in one pass.
std::vector<std::string> recordsIn(RecordFile& file) {
    const std::int64_t count = recordCount(file.length(FailingOperation::configLength), ConfigRecord::kLength);
    file.expectRecords(count, FailingOperation::configExpectRecords);
    const std::string bytes = file.readRecords(1, count, FailingOperation::configRead);
    std::vector<std::string> records;
    records.reserve(static_cast<std::size_t>(count));
    for (std::size_t at = 0; at < bytes.size(); at += ConfigRecord::kLength) {
        records.push_back(bytes.substr(at, ConfigRecord::kLength));
    }
    return records;
}

std::vector<std::string> readConfigRecords(Composer& c, RecordFile::Access access) {
    RecordFile file(c.platform.files, ConfigRecord::kPath, ConfigRecord::kLength, access, FailingOperation::configOpen);
    std::vector<std::string> records = recordsIn(file);
    c.platform.files.closeAllFiles();
    return records;
}

// The file as the run holds it, read the first time a reader opens it for
// writing (a missing file is created then). A reader that only looks uses
// what the run holds, or looks at the file without keeping it.
const std::vector<std::string>& configRecords(Composer& c, RecordFile::Access access,
                                              std::vector<std::string>& looked) {
    if (c.configRecords) return *c.configRecords;
    if (access == RecordFile::Access::toLook) return looked = readConfigRecords(c, access);
    return c.configRecords.emplace(readConfigRecords(c, access));
}

// What the run holds after record n of the open `file` was written as
// `bytes`; where the file holds other records than the run's and this one
// (another program changed it meanwhile), the next reader reads it again.
void noteConfigWrite(Composer& c, const RecordFile& file, std::int64_t recordNumber, std::string bytes) {
    if (!c.configRecords) return;
    std::vector<std::string>& records = *c.configRecords;
    const auto index = static_cast<std::size_t>(recordNumber - 1);
    const auto expected = static_cast<std::int64_t>(std::max(records.size(), index + 1));
    const std::int64_t length = file.length(FailingOperation::configLengthAfterWrite);
    if (index > records.size() || recordCount(length, ConfigRecord::kLength) != expected) {
        c.configRecords.reset();
    } else if (index == records.size()) {
        records.push_back(std::move(bytes));
    } else {
        records[index] = std::move(bytes);
    }
}

// Whether record n of the open `file` is as the run last saw it, the one it
// means to write. Another program may have rewritten records in place since
// the run read the file, which leaves its length as it was; so, with the
// file's lock held, the run takes the file's records as they are now, and a
// record that changed meanwhile is left to the program that changed it. A
// run that holds nothing, or not record n, has seen nothing to differ from.
bool stillAsSeen(Composer& c, RecordFile& file, std::int64_t recordNumber) {
    if (!c.configRecords) return true;
    std::vector<std::string> now = recordsIn(file);
    const auto index = static_cast<std::size_t>(recordNumber - 1);
    const std::vector<std::string>& seen = *c.configRecords;
    const bool same = index >= seen.size() || (index < now.size() && now[index] == seen[index]);
    c.configRecords = std::move(now);
    return same;
}

}  // namespace

void forEachConfigRecord(Composer& c, const std::function<bool(int, const ConfigRecord&)>& visit,
                         RecordFile::Access access) {
    std::vector<std::string> looked;
    const std::vector<std::string>& records = configRecords(c, access, looked);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!visit(static_cast<int>(i + 1), ConfigRecord{records[i][0], records[i].substr(1)})) break;
    }
}

namespace {

// The first own-player record's name, or 25 blanks.
std::string ownPlayerNameIn(Composer& c, RecordFile::Access access) {
    std::string name(kPlayerNameWidth, ' ');
    forEachConfigRecord(
        c,
        [&](int, const ConfigRecord& r) {
            if (r.kind != 'A') return true;
            // Returning false after the first match keeps later "A" records from replacing the
            // name.
            name = r.part(1, kPlayerNameWidth);
            return false;
        },
        access);
    return name;
}

}  // namespace

void loadOwnPlayerName(Composer& c) { c.ownPlayerName = ownPlayerNameIn(c, RecordFile::Access::forWriting); }

std::optional<std::string> lookUpOwnPlayerName(Composer& c) {
    try {
        return ownPlayerNameIn(c, RecordFile::Access::toLook);
    } catch (const FailureStop&) {
        // The exception skipped the closing at the end of the pass, so it is done here.
        c.platform.files.closeAllFiles();
        return std::nullopt;
    }
}

void readFaceDirectory(Composer& c) {
    forEachConfigRecord(c, [&](int, const ConfigRecord& r) {
        // The pass never stops early, which is what lets a later "P" record win.
        if (r.kind == 'P') c.faceDirectory = withoutTrailingBlanks(r.text);
        return true;
    });
}

std::vector<FaceEntry> loadFaceList(Composer& c) {
    std::vector<FaceEntry> list;
    // The pass reads to the end of the file even when the list is full.
    forEachConfigRecord(c, [&](int, const ConfigRecord& r) {
        if (r.kind == 'C' && r.inForce() && list.size() < kFaceListCapacity) {
            // The name starts at position 2 because position 1 holds the deletion mark.
            list.push_back({r.part(2, kPlayerNameWidth), r.part(27, 8)});
        }
        return true;
    });
    return list;
}

void addDirectoryRecord(Composer& c, std::string_view name) {
    RecordFile file(c.platform.files, ConfigRecord::kPath, ConfigRecord::kLength, FailingOperation::directoryAddOpen);
    stillAsSeen(c, file, 1);  // what the run holds becomes the file as it is now
    const std::int64_t count = recordCount(file.length(FailingOperation::directoryAddLength), ConfigRecord::kLength);
    // Past the highest record number: "Bad record number", nothing written.
    std::string bytes = directoryRecordBytes(ConfigRecord::kInForceMark, name);
    file.replace(count + 1, bytes, FailingOperation::directoryAddWrite);
    noteConfigWrite(c, file, count + 1, std::move(bytes));
    c.platform.files.closeAllFiles();
}

void changeDirectoryRecord(Composer& c, int recordNumber, std::string_view name) {
    RecordFile file(c.platform.files, ConfigRecord::kPath, ConfigRecord::kLength,
                    FailingOperation::directoryChangeOpen);
    if (!stillAsSeen(c, file, recordNumber)) {
        c.platform.files.closeAllFiles();
        return;
    }
    std::string bytes = directoryRecordBytes(ConfigRecord::kInForceMark, name);
    file.replace(recordNumber, bytes, FailingOperation::directoryChangeWrite);
    noteConfigWrite(c, file, recordNumber, std::move(bytes));
    c.platform.files.closeAllFiles();
}

void markDirectoryRecordDeleted(Composer& c, int recordNumber) {
    RecordFile file(c.platform.files, ConfigRecord::kPath, ConfigRecord::kLength,
                    FailingOperation::directoryDeleteOpen);
    if (!stillAsSeen(c, file, recordNumber)) {
        c.platform.files.closeAllFiles();
        return;
    }
    const std::string old = file.read(recordNumber, FailingOperation::directoryDeleteRead);
    std::string bytes = directoryRecordBytes(ConfigRecord::kDeletedMark, old.substr(2, kPlayerNameWidth));
    file.replace(recordNumber, bytes, FailingOperation::directoryDeleteWrite);
    noteConfigWrite(c, file, recordNumber, std::move(bytes));
    c.platform.files.closeAllFiles();
}

}  // namespace vren
