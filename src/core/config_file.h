// The configuration file \VREN\VREN-CFG.DAT: typed records of 80 bytes, a
// kind letter and 79 characters of text. The run reads the file once
// (Composer::configRecords) and every reader makes one complete pass in file
// order through what it read, with forEachConfigRecord; the player directory
// writes its records one at a time, to the file and to what the run holds;
// before each write it reads the file again under the lock, as another
// program may have rewritten a record in place meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/field_widths.h"
#include "platform/files/files.h"

namespace vren {

struct Composer;

struct ConfigRecord {
    static constexpr int kLength = 80;
    static constexpr int kTextWidth = 79;
    static constexpr const char* kPath = "\\VREN\\VREN-CFG.DAT";
    char kind = ' ';
    std::string text;  // 79 characters; text position p is text[p - 1]

    // The deletion mark, text position 1 of directory, board and face
    // records: such a record is in force with "N", deleted with "Y".
    static constexpr char kInForceMark = 'N';
    static constexpr char kDeletedMark = 'Y';

    // Characters `position` to `position + width - 1` of the text (from 1).
    std::string part(int position, int width) const { return text.substr(position - 1, width); }
    bool inForce() const { return !text.empty() && text[0] == kInForceMark; }
};

// The record's 80 bytes: the kind, then the text cut or padded with blanks to 79.
std::string configRecordBytes(char kind, std::string_view text);

// A directory record's 80 bytes: kind "R", the mark, the name in 25 characters.
std::string directoryRecordBytes(char mark, std::string_view name);

// The file length in records, rounded to the nearest whole number, a half to
// the even one (120 bytes give 2 records, 200 bytes give 2).
std::int64_t recordCount(std::int64_t lengthBytes, int recordLength);

// Hands records 1 to the record count in order to `visit` (record number,
// record) until `visit` returns false. The first call opens the file, reads
// every record and closes all files: a missing file is created empty and has
// no records; a file of more records than a record number can address stops
// with "Bad record number" before the first is read. With `access` toLook and
// nothing read yet, the file is only looked at, and not kept: a missing one
// reads as empty, and nothing is created or changed.
void forEachConfigRecord(Composer& c, const std::function<bool(int, const ConfigRecord&)>& visit,
                         RecordFile::Access access = RecordFile::Access::forWriting);

// The first own-player record ("A") gives ownPlayerName (25 characters);
// without one it is 25 blanks.
void loadOwnPlayerName(Composer& c);
// The same name, the file only looked at and the run never ended: nothing
// where the file cannot be read now (another program holds it, a failing
// disk). ownPlayerName is left as it is.
std::optional<std::string> lookUpOwnPlayerName(Composer& c);

// The face directory: every "P" record replaces faceDirectory with its text
// without trailing blanks, so the last one counts; without one it is kept.
void readFaceDirectory(Composer& c);

// One entry of the face list, both fields exactly as in the face record.
struct FaceEntry {
    std::string name;  // text positions 2-26
    std::string code;  // text positions 27-34
};
constexpr std::size_t kFaceListCapacity = 110;

// The first 110 face records ("C") in force, in file order.
std::vector<FaceEntry> loadFaceList(Composer& c);

// The player directory's writes, each one record: add as record count + 1,
// change a record whole, mark a record deleted ("Y" before its old name).
// Names are 25 characters, blank-padded. Each write changes its one record
// in place under the file's lock, after the side record that lets the next
// opener finish it, so a failed or cut write leaves the directory as it was
// or whole with the change. Each first takes the
// file's records as they are now into what the run holds; a change or delete
// of a record that differs from what the run held writes nothing, so another
// program's rewrite of that record stands.
void addDirectoryRecord(Composer& c, std::string_view name);
void changeDirectoryRecord(Composer& c, int recordNumber, std::string_view name);
void markDirectoryRecordDeleted(Composer& c, int recordNumber);

}  // namespace vren
