/*
 * Reads and changes the configuration file's records. Readers share one pass that hands each
 * record to a callback: the search for the own player's name stops it at the first match, while
 * the face readers let it run to the end. The directory writers each open the file, replace one
 * record and close all files. Positions in a record's text count from 1, but offsets into its raw
 * bytes count from 0 and include the kind letter.
 */
#include "core/config_file.h"

#include "platform/files/files.h"
#include "core/composer.h"
#include "core/text.h"
#include "platform/run_end.h"

namespace vren {
namespace {

// A directory record: kind "R", the mark, the name in 25 characters.
std::string directoryRecordBytes(char mark, std::string_view name) {
    // The mark and the 25-character name fill 26 of the 79 text positions; the other 53 become
    // blanks.
    return configRecordBytes('R', std::string(1, mark) + padded(name, kPlayerNameWidth));
}

}  // namespace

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

void forEachConfigRecord(Composer& c, const std::function<bool(int, const ConfigRecord&)>& visit,
                         RecordFile::Access access) {
    RecordFile file(c.platform.files, ConfigRecord::kPath, ConfigRecord::kLength, access);
    const std::int64_t count = recordCount(file.length(), ConfigRecord::kLength);
    file.expectRecords(count);
    for (std::int64_t n = 1; n <= count; ++n) {
        const std::string bytes = file.read(n);
        // An early stop leaves only the loop, so the files are still closed below.
        if (!visit(static_cast<int>(n), ConfigRecord{bytes[0], bytes.substr(1)})) break;
    }
    c.platform.files.closeAllFiles();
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
    RecordFile file(c.platform.files, ConfigRecord::kPath, ConfigRecord::kLength);
    // Records are numbered from 1, so a file of 800 bytes has 10 and the new one becomes number
    // 11.
    const std::int64_t count = recordCount(file.length(), ConfigRecord::kLength);
    // Past the highest record number: "Bad record number", nothing written.
    file.replace(count + 1, directoryRecordBytes(ConfigRecord::kInForceMark, name));
    c.platform.files.closeAllFiles();
}

// The record is written with kind "R" whatever it held before, so the number must be that of a
// directory record.
void changeDirectoryRecord(Composer& c, int recordNumber, std::string_view name) {
    RecordFile file(c.platform.files, ConfigRecord::kPath, ConfigRecord::kLength);
    file.replace(recordNumber, directoryRecordBytes(ConfigRecord::kInForceMark, name));
    c.platform.files.closeAllFiles();
}

void markDirectoryRecordDeleted(Composer& c, int recordNumber) {
    RecordFile file(c.platform.files, ConfigRecord::kPath, ConfigRecord::kLength);
    const std::string old = file.read(recordNumber);
    // Byte 0 is the kind and byte 1 the old mark, so the name starts at offset 2. It is kept; only
    // the mark changes to deleted.
    file.replace(recordNumber, directoryRecordBytes(ConfigRecord::kDeletedMark, old.substr(2, kPlayerNameWidth)));
    c.platform.files.closeAllFiles();
}

}  // namespace vren
