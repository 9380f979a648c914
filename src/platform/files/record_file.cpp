// Opening a record file, its locks, and plain reads and writes. replace()
// is in record_replace.cpp.
#include <algorithm>
#include <cerrno>
#include <iostream>
#include <thread>

#include "platform/files/file_io.h"
#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/files/test_hooks.h"
#include "platform/run_end.h"
#include "platform/files/write_journal.h"

namespace vren {
namespace {

// Lock tries are spaced 5, 10, 20, 40 and then 50 ms apart: the wait doubles until the longer
// limit caps it.
constexpr std::chrono::milliseconds kFirstLockWait{5};
constexpr std::chrono::milliseconds kLongestLockWait{50};

}  // namespace

RecordFile::RecordFile(Files& files, std::string_view dosPath, int recordLength, Access access,
                       FailingOperation where)
    : RecordFile(files, files.locate(dosPath, where), recordLength, access, where) {}

// Registers itself in `open_` last, once the file is open and locked, so a constructor that throws
// leaves no pointer to a dead object there.
RecordFile::RecordFile(Files& files, FileName name, int recordLength, Access access, FailingOperation where)
    : files_(files), name_(std::move(name)), recordLength_(recordLength) {
    files_.closeAllFiles();
    // A look-only run overrides what the caller asked for, so that no open creates a file, waits
    // for a lock or settles a side record.
    if (files_.lookOnly_) access = Access::toLook;
    openAndLock(access, where);
    files_.open_ = this;
}

// Opened, locked, and still the file the path names: a program that renamed
// a new copy into place while this one waited for the lock has left the
// locked file nameless, and writing it would lose everything written.
void RecordFile::openAndLock(Access access, FailingOperation where) {
    // This limit covers the rounds of reopening; lockWithPatience() counts its own from its start,
    // so a round begun just before this one ends can still wait its full patience.
    const auto giveUpAt = std::chrono::steady_clock::now() + testHooks::lockPatience(kLockPatience);
    for (;;) {
        const host::FileStatus st = openOnce(access, where);
        if (absent_) return;
        if (const int error = lockWithPatience(access)) {
            file_.close();  // a failed constructor runs no destructor
            fail(error, where);
        }
        // Only the device and file number are compared, so a file that merely grew during the wait
        // still matches. A name that can't be looked up, say because the file was removed
        // meanwhile, counts as a mismatch and goes round again.
        host::FileStatus named;
        bool nameIsLink = false;
        if (host::pathStatus(name_.host, named, nameIsLink) == 0 && host::sameFile(named, st)) {
            // Settled only under the lock and on the file the path still names, before the caller
            // can write a record.
            if (access == Access::forWriting && !readOnly_) settleSideRecord(st, nameIsLink, where);
            return;
        }
        file_.close();
        if (std::chrono::steady_clock::now() >= giveUpAt) fail(EWOULDBLOCK, where);
    }
}

host::FileStatus RecordFile::openOnce(Access access, FailingOperation where) {
    // For failures once the file is open. The checks below carry on as if each one had passed, so
    // they depend on this not returning.
    const auto refuse = [&](int error) {
        file_.close();
        fail(error, where);
    };
    bool forWriting = false;
    bool created = false;
    const int opened = access == Access::toLook ? host::openForReading(name_.host, file_)
                                                : host::openRecordFile(name_.host, file_, forWriting, created);
    host::FileStatus st;
    host::FileStatus folder;
    // Looking at a missing file in an existing folder is no failure: the file counts as empty,
    // reads give zero bytes, and `readOnly_` makes write() refuse. A missing folder still fails.
    if (opened == ENOENT && access == Access::toLook && host::pathStatus(name_.host.parent_path(), folder) == 0 &&
        folder.kind == host::FileKind::folder) {
        absent_ = readOnly_ = true;
        return {};
    }
    if (opened != 0) fail(opened, where);
    if (const int error = host::status(file_, st)) refuse(error);
    if (st.kind != host::FileKind::regular) refuse(wrongKindError(st.kind));
    // A umask that takes every bit would make a file nobody can use again.
    if (created && (st.mode & 0777) == 0) {
        if (const int error = host::setMode(file_, 0600)) refuse(error);
        // Read again so that `st` holds the new 0600; with the old mode, the write-bit test below
        // would mark the fresh file read-only.
        if (const int error = host::status(file_, st)) refuse(error);
    }
    // A file without write bits is marked read-only, also for root.
    readOnly_ = !forWriting || (st.mode & 0222) == 0;
    return st;
}

// A lock held by another program is tried again, with short waits, for up
// to kLockPatience: the other program holds it for one write. Tests of a
// refusal wait less (testHooks::lockPatience).
int RecordFile::lockWithPatience(Access access) {
    const auto giveUpAt = std::chrono::steady_clock::now() + testHooks::lockPatience(kLockPatience);
    auto wait = kFirstLockWait;
    for (;;) {
        // Goes by what openOnce() found, not by `access`: a descriptor opened only for reading
        // can't take a POSIX write lock.
        const int error = host::lock(file_, !readOnly_);
        if (error != EWOULDBLOCK || access == Access::toLook) return error;
        // Gives up before a sleep that would end past the limit, so the last try may come up to 50
        // ms early.
        if (std::chrono::steady_clock::now() + wait > giveUpAt) return error;
        std::this_thread::sleep_for(wait);
        wait = std::min(wait * 2, kLongestLockWait);
    }
}

// The side record's path is derived from the file's real path, so a link and its target lead to
// the same one.
void RecordFile::settleSideRecord(const host::FileStatus& st, bool nameIsLink, FailingOperation where) {
    std::error_code ec;
    const auto target = files_.realPath(name_.host, nameIsLink, ec);
    if (ec) {
        file_.close();
        fail(ec.value(), where);
    }
    bool dropped = false;
    if (const int error = settleJournal(file_, st, journalPath(target), dropped)) {
        file_.close();
        // Names the side record's host path, since that is where settling failed, under the DOS
        // name the user knows.
        failureStop(failureText(error), FileName{name_.dos, journalPath(target)}.describe(), where);
    }
    if (dropped) {
        std::cerr << name_.describe()
                  << ": the side record of an unfinished write was dropped: the file has changed since, "
                     "and nothing was written\n";
    }
}

RecordFile::~RecordFile() { close(); }

void RecordFile::close() {
    file_.close();  // closing drops the locks
    // After this, reads of a file that was absent stop with "Bad file number" instead of giving
    // zero bytes.
    absent_ = false;
    // Another record file may have registered since; its entry must stay.
    if (files_.open_ == this) files_.open_ = nullptr;
}

void RecordFile::fail(int error, FailingOperation where) const {
    failureStop(failureText(error), name_.describe(), where);
}

std::int64_t RecordFile::length(FailingOperation where) const {
    if (absent_) return 0;
    if (!file_.isOpen()) failureStop("Bad file number", name_.describe(), where);
    host::FileStatus st;
    if (const int error = host::status(file_, st)) fail(error, where);
    return static_cast<std::int64_t>(st.size);
}

void RecordFile::expectRecords(std::int64_t count, FailingOperation where) const {
    if (count <= kHighestRecordNumber) return;
    failureStop("Bad record number",
                name_.describe() + ": " + std::to_string(count) + " records, past the highest record number " +
                    std::to_string(kHighestRecordNumber),
                where);
}

// Records count from 1: with 128-byte records, number 3 starts at (3 - 1) * 128 = 256. Widening
// before the multiplication keeps large offsets from overflowing an int.
std::uint64_t RecordFile::offsetOf(std::int64_t recordNumber, FailingOperation where) const {
    if (recordNumber < 1 || recordNumber > kHighestRecordNumber) {
        failureStop("Bad record number", name_.describe(), where);
    }
    if (!file_.isOpen() && !absent_) failureStop("Bad file number", name_.describe(), where);
    return static_cast<std::uint64_t>(recordNumber - 1) * static_cast<std::uint64_t>(recordLength_);
}

std::string RecordFile::read(std::int64_t recordNumber, FailingOperation where) {
    return readRecords(recordNumber, 1, where);
}

std::string RecordFile::readRecords(std::int64_t recordNumber, std::int64_t count, FailingOperation where) {
    const std::uint64_t offset = offsetOf(recordNumber, where);
    // The last record must be in range too: 3 records from number 5 also check number 7.
    if (count > 1) offsetOf(recordNumber + count - 1, where);
    std::string records(static_cast<std::size_t>(std::max<std::int64_t>(count, 0) * recordLength_), '\0');
    if (absent_ || records.empty()) return records;
    std::size_t got = 0;
    if (const int error = host::readAt(file_, records, offset, got)) fail(error, where);
    return records;  // where the file ends, the rest stays zero bytes
}

std::string RecordFile::readWhole(std::uint64_t largestBytes, FailingOperation where) {
    const auto size = static_cast<std::uint64_t>(length(where));
    if (size > largestBytes) failureStop("Bad file mode", name_.describe() + ": larger than any record file", where);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (absent_) return bytes;
    std::size_t got = 0;
    if (const int error = host::readAt(file_, bytes, 0, got)) fail(error, where);
    // Cut to what was read, in case the file shrank after its length was taken; unlike
    // readRecords(), nothing is padded.
    bytes.resize(got);
    return bytes;
}

void RecordFile::write(std::int64_t recordNumber, std::string_view block, FailingOperation where) {
    const std::uint64_t offset = offsetOf(recordNumber, where);
    // Also stops a write to an absent file, which offsetOf() lets through.
    if (readOnly_) fail(EACCES, where);
    // A longer block is cut to one record, so it can't run into the next; a shorter one leaves the
    // rest of the record as it was.
    const std::string_view bytes = block.substr(0, static_cast<std::size_t>(recordLength_));
    if (const int error = host::writeAt(file_, bytes, offset)) fail(error, where);
}

}  // namespace vren
