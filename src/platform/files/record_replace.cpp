// replace(): one record written so that it holds its old or its whole new
// bytes, whatever happens (a full disk, a failed write, a kill), without
// taking from the file anything its peers rely on.
//
// A record file is always changed in place, never replaced by a new file:
// the game system and the operator's tools may hold it open or wait for its
// lock meanwhile, and a new file renamed over it would leave them reading or
// writing one that no longer has a name. Links, owner, group, mode and other
// attributes stay as they are for the same reason. Two ways, chosen from the
// folder (chooseReplaceWay):
//
// 1. With a side record, in a writable folder: the side record
//    ".NAME.vren-journal" (file identity, offset, the old and the new
//    length, the range's old and new bytes, checksum) is written and flushed
//    first; then the space is made (blocks allocated, the file extended), so
//    a full disk fails before any old byte changes; then the bytes are
//    written in place and flushed, and the side record is removed. The next
//    opener for writing completes a write that a kill cut off
//    (write_journal.h). Steps: journal-written, space-made, half-written,
//    record-written.
// 2. Without a side record, where the folder is not writable (a user who may
//    write the file but not create files beside it): the space is made
//    first, then the bytes are written in one call and flushed. Only a disk
//    that takes the record's bytes in part (a power cut in the middle of
//    them) can tear it here; there is nowhere to keep a side record. Steps:
//    space-made, half-written, record-written.
//
// A write that fails after the space was made puts the old bytes back and
// the old length, then stops the run. The cost follows the record, not the
// file. Temporary copies that earlier versions renamed into place and a
// killed run left in the folder go at the next replace() there.
#include "platform/files/record_replace.h"

#include <algorithm>
#include <cerrno>

#include "platform/files/file_io.h"
#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/files/test_hooks.h"
#include "platform/letter_case.h"
#include "platform/run_end.h"
#include "platform/files/write_journal.h"

namespace vren {

ReplaceWay chooseReplaceWay(const ReplaceFacts& f) {
    return f.folderWritable ? ReplaceWay::journalInPlace : ReplaceWay::inPlace;
}

namespace {

constexpr std::string_view kTemporaryMark = ".vren-";
constexpr std::size_t kRandomPartBytes = 6;  // mkstemp's XXXXXX

bool isRandomPart(std::string_view part) {
    return part.size() == kRandomPartBytes &&
           std::all_of(part.begin(), part.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)); });
}

bool endsInDat(std::string_view name) {
    return name.size() > 4 && sameIgnoringCase(name.substr(name.size() - 4), ".DAT");
}

// ".NAME.vren-XXXXXX" or ".NAME.DAT.XXXXXX", the temporary copies of NAME
// that earlier versions renamed into place.
// Anything else that starts with a dot belongs to someone else.
bool isTemporaryName(std::string_view name, std::string& ofFile) {
    if (name.size() < 2 + kRandomPartBytes || name[0] != '.') return false;
    const std::string_view random = name.substr(name.size() - kRandomPartBytes);
    std::string_view rest = name.substr(1, name.size() - 1 - kRandomPartBytes);
    if (!isRandomPart(random)) return false;
    if (rest.ends_with(kTemporaryMark)) {
        rest.remove_suffix(kTemporaryMark.size());
    } else if (rest.ends_with('.') && endsInDat(rest.substr(0, rest.size() - 1))) {
        rest.remove_suffix(1);
    } else {
        return false;
    }
    ofFile = std::string(rest);
    return !ofFile.empty();
}

// No process has the file open for writing through this program or a peer
// that locks (a writer of the file holds its lock while its temporary exists).
bool nobodyHolds(const std::filesystem::path& file) {
    host::Handle held;
    host::FileStatus st;
    return host::openForReading(file, held) == 0 && host::status(held, st) == 0 &&
           st.kind == host::FileKind::regular && host::lock(held, false) == 0;
}

// Temporary files of this program that a killed run left beside NAME. Only
// those beside an existing file nobody holds (or the file this run holds)
// are taken: a temporary beside a held file may be another run's, at work.
void removeLeftovers(const std::filesystem::path& folder, const std::string& ownName) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string ofFile;
        if (!isTemporaryName(entry.path().filename().string(), ofFile)) continue;
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
        if (ofFile == ownName || nobodyHolds(folder / ofFile)) host::removeFile(entry.path());
    }
}

// The record's bytes in one write, flushed. A test that stops at
// half-written gets the torn record a power cut can leave: half the bytes,
// then the kill.
int writeRecord(const host::Handle& file, std::string_view bytes, std::uint64_t offset) {
    if (testHooks::stopsAt(writeStep::kHalfWritten)) {
        host::writeAt(file, bytes.substr(0, bytes.size() / 2), offset);
        reachStep(writeStep::kHalfWritten);
    }
    if (const int error = host::writeAt(file, bytes, offset)) return error;
    return host::flushData(file);
}

}  // namespace

void RecordFile::replace(std::int64_t recordNumber, std::string_view block, FailingOperation where) {
    const std::uint64_t offset = offsetOf(recordNumber, where);
    if (readOnly_) fail(EACCES, where);
    const std::string_view bytes = block.substr(0, static_cast<std::size_t>(recordLength_));
    changeBytes(offset, bytes, std::nullopt, where);
}

void RecordFile::replaceAll(std::string_view content, FailingOperation where) {
    if (!file_.isOpen()) failureStop("Bad file number", name_.describe(), where);
    if (readOnly_) fail(EACCES, where);
    changeBytes(0, content, content.size(), where);
}

// `bytes` at `offset`, and the file `newLength` bytes long afterwards (no
// length: as long as before, or to the end of the bytes where they reach
// past it).
void RecordFile::changeBytes(std::uint64_t offset, std::string_view bytes, std::optional<std::uint64_t> length,
                             FailingOperation where) {
    host::FileStatus st;
    if (const int error = host::status(file_, st)) fail(error, where);
    const std::uint64_t newLength = length.value_or(std::max(st.size, offset + bytes.size()));
    std::error_code ec;
    const auto target = files_.realPath(name_.host, ec);
    if (ec) fail(ec.value(), where);

    const ReplaceWay way = chooseReplaceWay({.folderWritable = host::folderWritable(target.parent_path())});
    if (way == ReplaceWay::journalInPlace) removeLeftovers(target.parent_path(), target.filename().string());
    writeInPlace(target, st, offset, bytes, newLength, way == ReplaceWay::journalInPlace, where);
}

void RecordFile::writeInPlace(const std::filesystem::path& target, const host::FileStatus& st, std::uint64_t offset,
                              std::string_view bytes, std::uint64_t newLength, bool journal,
                              FailingOperation where) {
    std::string old(bytes.size(), '\0');
    std::size_t oldGot = 0;
    if (offset < st.size) {  // past the end, the old bytes are none
        if (const int error = host::readAt(file_, old, offset, oldGot)) fail(error, where);
    }

    const auto journalFile = journalPath(target);
    if (journal) {
        const JournalEntry entry{st.device, st.fileNumber, offset, st.size, newLength, old, std::string(bytes)};
        if (const int error = writeJournal(journalFile, entry, st.mode)) fail(error, where);
        reachStep(writeStep::kJournalWritten);
    }
    old.resize(oldGot);
    int error = host::makeSpace(file_, offset, bytes.size(), st.size);
    if (error == 0) {
        reachStep(writeStep::kSpaceMade);
        error = writeRecord(file_, bytes, offset);
    }
    bool shortened = false;
    if (error == 0 && newLength < st.size) {
        error = host::setLength(file_, newLength);
        shortened = error == 0;
        if (error == 0) error = host::flushData(file_);
    }
    if (error != 0) {
        // Back to the old bytes and the old length; the record is not torn.
        // Where even that fails, or the tail is cut already, the side record
        // stays, and the next opener makes the file whole with the new bytes.
        const bool restored = !shortened && host::writeAt(file_, old, offset) == 0 &&
                              host::setLength(file_, st.size) == 0 && host::flushData(file_) == 0;
        if (journal && restored) removeJournal(journalFile);
        fail(error, where);
    }
    reachStep(writeStep::kRecordWritten);
    if (journal) {
        if (const int removal = removeJournal(journalFile)) fail(removal, where);
    }
}

}  // namespace vren
