// replace(): one record written so that it holds its old or its whole new
// bytes, whatever happens (a full disk, a failed write, a kill), without
// taking from the file anything its peers rely on.
//
// Three ways, chosen from the file and its folder (chooseReplaceWay):
//
// 1. Temporary file and rename, for a small file (up to kRenameLimitBytes)
//    with one link, no extended attributes, in a writable folder, where the
//    new file can be given the old one's owner, group and mode. The whole new
//    content goes to ".NAME.vren-XXXXXX" beside the file (through a symbolic link:
//    beside its target), is flushed, locked like the file and renamed over
//    it. Steps: temporary-written, renamed.
// 2. In place with a side record, for every other file in a writable folder
//    (large or sparse files, hard links, files of another owner or group):
//    the side record ".NAME.vren-journal" (file identity, offset, new bytes,
//    checksum) is written and flushed first; then the space is made (blocks
//    allocated, the file extended), so a full disk fails before any old byte
//    changes; then the bytes are written in place and flushed, and the side
//    record is removed. The next opener for writing completes a write that a
//    kill cut off (write_journal.h). Steps: journal-written, space-made,
//    half-written, record-written.
// 3. In place without a side record, where the folder is not writable (a
//    user who may write the file but not create files beside it): the space
//    is made first, then the bytes are written in one call and flushed. Only
//    a disk that takes the record's bytes in part (a power cut in the middle
//    of them) can tear it here; there is nowhere to keep a side record.
//    Steps: space-made, half-written, record-written.
//
// A write that fails after the space was made puts the old bytes back and
// the old length, then stops the run. The cost of ways 2 and 3 follows the
// record, not the file. Leftover temporary files of this program in the
// folder (a kill between the temporary file and the rename) go at the next
// replace() there.
#include "platform/files/record_replace.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/file_io.h"
#include "platform/files/files.h"
#include "platform/letter_case.h"
#include "platform/run_end.h"
#include "platform/files/write_journal.h"

namespace vren {

ReplaceWay chooseReplaceWay(const ReplaceFacts& f) {
    if (!f.folderWritable) return ReplaceWay::inPlace;
    const bool small = f.newEndBytes <= kRenameLimitBytes;
    if (small && f.singleLink && f.ownerKept && f.plainAttributes) return ReplaceWay::renameTemporary;
    return ReplaceWay::journalInPlace;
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

// ".NAME.vren-XXXXXX", this program's temporary copy of NAME, or
// ".NAME.DAT.XXXXXX", the form earlier versions left beside a record file.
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
    const int fd = openForReading(file);
    if (fd < 0) return false;
    struct stat st {};
    const bool free = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lockBothWays(fd, false) == 0;
    ::close(fd);
    return free;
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
        if (ofFile == ownName || nobodyHolds(folder / ofFile)) ::unlink(entry.path().c_str());
    }
}

bool folderWritable(const std::filesystem::path& folder) {
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool plainAttributes(int fd) {
    const ssize_t names = ::flistxattr(fd, nullptr, 0);
    return names == 0 || (names < 0 && errno == ENOTSUP);
}

// A file size limit (RLIMIT_FSIZE) that the new end would pass.
bool pastSizeLimit(std::uint64_t end) {
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && end > limit.rlim_cur;
}

// Allocates the blocks of [offset, offset + size) without changing the
// file's length, so a full disk fails here and a kill here leaves the file
// as it was. Where the file system cannot allocate ahead, the file is
// extended instead, which at least makes the disk say now whether it has room.
int makeSpace(int fd, std::uint64_t offset, std::size_t size, std::uint64_t oldSize) {
    if (size == 0) return 0;
    const bool grows = offset + size > oldSize;
    if (grows && pastSizeLimit(offset + size)) return EFBIG;
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(size)) == 0) return 0;
    if (errno != EOPNOTSUPP) return errno;
    if (grows && ::ftruncate(fd, static_cast<off_t>(offset + size)) != 0) return errno;
    return 0;
}

// The record's bytes in one write, flushed. A test that stops at
// half-written gets the torn record a power cut can leave: half the bytes,
// then the kill.
int writeRecord(int fd, std::string_view bytes, std::uint64_t offset) {
    if (stopsAt(writeStep::kHalfWritten)) {
        writeAll(fd, bytes.substr(0, bytes.size() / 2), offset);
        reachStep(writeStep::kHalfWritten);
    }
    if (const int error = writeAll(fd, bytes, offset)) return error;
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

// Mkstemp's file closed and removed unless it was renamed into place.
struct Temporary {
    std::string path;
    int fd = -1;
    bool kept = false;
    ~Temporary() {
        if (kept) return;
        if (fd >= 0) ::close(fd);
        ::unlink(path.c_str());
    }
};

}  // namespace

void RecordFile::replace(int recordNumber, std::string_view block, std::source_location where) {
    checkRecordNumber(recordNumber, where);
    if (readOnly_) fail(EACCES, where);
    const std::string_view bytes = block.substr(0, static_cast<std::size_t>(recordLength_));
    const std::uint64_t offset = static_cast<std::uint64_t>(recordNumber - 1) * recordLength_;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail(errno, where);
    std::error_code ec;
    const auto target = std::filesystem::canonical(name_.host, ec);
    if (ec) fail(ec.value(), where);

    const auto size = static_cast<std::uint64_t>(st.st_size);
    ReplaceFacts facts;
    facts.singleLink = st.st_nlink == 1;
    facts.ownerKept = ::geteuid() == 0 || (st.st_uid == ::geteuid() && st.st_gid == ::getegid());
    facts.plainAttributes = plainAttributes(fd_);
    facts.folderWritable = folderWritable(target.parent_path());
    facts.sizeBytes = size;
    facts.newEndBytes = std::max(size, offset + bytes.size());
    const ReplaceWay way = chooseReplaceWay(facts);

    if (way != ReplaceWay::inPlace) removeLeftovers(target.parent_path(), target.filename().string());
    if (way == ReplaceWay::renameTemporary && renameOver(target, st, offset, bytes, where)) return;
    writeInPlace(target, st, offset, bytes, way != ReplaceWay::inPlace, where);
}

bool RecordFile::renameOver(const std::filesystem::path& target, const struct stat& st, std::uint64_t offset,
                            std::string_view bytes, const std::source_location& where) {
    std::string content(static_cast<std::size_t>(st.st_size), '\0');
    const std::int64_t got = readAll(fd_, content.data(), content.size(), 0);
    // A read that came back short would shorten the file and lose its tail.
    if (got != st.st_size) fail(got < 0 ? errno : EIO, where);
    if (content.size() < offset + bytes.size()) content.resize(offset + bytes.size(), '\0');
    content.replace(offset, bytes.size(), bytes);

    Temporary temporary{
        (target.parent_path() / ("." + target.filename().string() + std::string(kTemporaryMark) + "XXXXXX")).string()};
    temporary.fd = ::mkostemp(temporary.path.data(), O_CLOEXEC);
    if (temporary.fd < 0) fail(errno, where);
    // Owner first: a change of owner drops the set-id bits the mode may have.
    if (::fchown(temporary.fd, st.st_uid, st.st_gid) != 0) return false;
    int error = ::fchmod(temporary.fd, st.st_mode & 07777) == 0 ? 0 : errno;
    if (error == 0) error = writeAll(temporary.fd, content, 0);
    if (error == 0 && ::fdatasync(temporary.fd) != 0) error = errno;
    if (error == 0) error = lockBothWays(temporary.fd, true);
    if (error != 0) fail(error, where);
    reachStep(writeStep::kTemporaryWritten);
    if (::rename(temporary.path.c_str(), target.c_str()) != 0) fail(errno, where);
    temporary.kept = true;
    reachStep(writeStep::kRenamed);
    syncFolder(target.parent_path());
    ::close(fd_);  // the old file, and its locks: the new one is held already
    fd_ = temporary.fd;
    return true;
}

void RecordFile::writeInPlace(const std::filesystem::path& target, const struct stat& st, std::uint64_t offset,
                              std::string_view bytes, bool journal, const std::source_location& where) {
    const auto oldSize = static_cast<std::uint64_t>(st.st_size);
    std::string old(bytes.size(), '\0');
    const std::int64_t oldGot = readAll(fd_, old.data(), old.size(), offset);
    if (oldGot < 0) fail(errno, where);
    old.resize(static_cast<std::size_t>(oldGot));

    const auto journalFile = journalPath(target);
    if (journal) {
        const JournalEntry entry{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                                 offset, std::string(bytes)};
        if (const int error = writeJournal(journalFile, entry, st.st_mode)) fail(error, where);
        reachStep(writeStep::kJournalWritten);
    }
    int error = makeSpace(fd_, offset, bytes.size(), oldSize);
    if (error == 0) {
        reachStep(writeStep::kSpaceMade);
        error = writeRecord(fd_, bytes, offset);
    }
    if (error != 0) {
        // Back to the old bytes and the old length; the record is not torn.
        // Where even that fails, the side record stays, and the next opener
        // makes the record whole with the new bytes.
        const bool restored = writeAll(fd_, old, offset) == 0 &&
                              ::ftruncate(fd_, static_cast<off_t>(oldSize)) == 0 && ::fdatasync(fd_) == 0;
        if (journal && restored) removeJournal(journalFile);
        fail(error, where);
    }
    reachStep(writeStep::kRecordWritten);
    if (journal) {
        if (const int removal = removeJournal(journalFile)) fail(removal, where);
    }
}

}  // namespace vren
