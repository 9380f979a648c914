// Files of the current drive, named DOS-style ("\VREN\VREN-CFG.DAT").
//
// Both "\" and "/" separate; a leading separator or a drive letter ("C:")
// starts at the drive root (VREN_DRIVE on the host), anything else is relative
// to the current directory: the host working directory's place inside the
// drive, or the drive root when it lies outside. ".." never climbs above the
// drive root. Each existing component is found without regard to case (an
// exact match first), once a run; a created file gets its name as written.
//
// The program uses one file slot: a RecordFile is open from its construction
// until close(), its destruction or closeAllFiles(). Host errors become the
// failure texts of the failure stop ("Path not found", "Disk full", ...), each
// with a detail that names the file: "\VREN\CHARS.SET (/drive/VREN/CHARS.SET)",
// and the address of the operation the caller names (`where`,
// failing_operation.h).
// Opening never blocks: a pipe, a device or a folder where a file belongs
// fails at once.
//
// The pieces: dos_paths.cpp (names), file_io.cpp (host errors into failure
// texts), image_file.cpp (image data files, their
// header in image_file.h), record_file.cpp (open, locks, read, write),
// record_replace.cpp (how replace() changes a file without ever leaving a
// torn record), write_journal.cpp (the side record that finishes a write a
// killed run left half done). All of them reach the host through the host
// calls of host_calls.h, whose one implementation for this system is in
// posix/ (or windows/): nothing here is tied to one system.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failing_operation.h"
#include "platform/files/host_handle.h"

namespace vren {

namespace host {
struct FileStatus;
}

class RecordFile;

// The host path that the text `name` spells: UTF-8 (the program's own text
// for host paths: the settings, the arguments, the names the host lists) is
// read as UTF-8 on every system; anything else, such as a name in the PC
// character set from a record, stays the bytes it is. A Windows path in the
// extended form (\\?\C:\...) becomes its plain form (host_calls.h).
std::filesystem::path hostPath(std::string_view name);

// A file as the program names it and where it lies on the host.
struct FileName {
    std::string dos;              // from the drive root: "\VREN\CHARS.SET"
    std::filesystem::path host;   // "/srv/pbm/VREN/CHARS.SET"
    std::string note = {};        // what else explains a failure, or empty
    // "\VREN\CHARS.SET (/srv/pbm/VREN/CHARS.SET)", and ", <note>" when there
    // is one: the failure detail.
    std::string describe() const;
};

class Files {
public:
    explicit Files(std::filesystem::path driveRoot,
                   std::filesystem::path currentDirectory = std::filesystem::current_path());

    // The host path of a DOS path. Missing components keep their spelling.
    // A name the host cannot hold stops the run with "Bad file name".
    std::filesystem::path resolve(std::string_view dosPath,
                                  FailingOperation where = FailingOperation::unnamed) const;
    // As resolve(), with the DOS path from the root that the failure detail shows.
    FileName locate(std::string_view dosPath, FailingOperation where = FailingOperation::unnamed) const;
    // The host folder with every link in its path followed (weakly_canonical),
    // found once a run.
    std::filesystem::path realFolder(const std::filesystem::path& folder) const;
    // The host file with every link followed (canonical): its folder found
    // once a run, the file itself looked at each time. A file that does not
    // exist sets `ec`.
    std::filesystem::path realPath(const std::filesystem::path& file, std::error_code& ec) const;
    // The same for a file just looked at: `isLink` says whether its path is a
    // link, so a path that is none is not looked at again.
    std::filesystem::path realPath(const std::filesystem::path& file, bool isLink, std::error_code& ec) const;
    // A note that every file failure's detail carries from now on (that the
    // drive root is the host's "/" only because VREN_DRIVE was not set).
    void setDriveNote(std::string note) { driveNote_ = std::move(note); }

    // Loads an image data file (0xFD marker, 7-byte header, image_file.h) into
    // `into` from its first byte, reading only the header and the `length`
    // data bytes it names. Missing file: "File not found"; missing directory:
    // "Path not found"; bad marker, short file or data larger than `into`:
    // "Bad file mode". Only the first `length` bytes of `into` change. `note`
    // joins the failure's detail (what named the file, when that may be why).
    void loadImageFile(std::string_view dosPath, std::span<std::uint8_t> into, std::string_view note = {},
                       FailingOperation where = FailingOperation::unnamed);

    void closeAllFiles();

    // From now on every record file is opened only to look at it
    // (RecordFile::Access::toLook): for a check of a drive, which must
    // change nothing on it.
    void setLookOnly() { lookOnly_ = true; }

    // What the next opener for writing does with the side record that a
    // killed run's in-place write left beside the file (write_journal.h):
    // none there, finished (the file holds the bytes it was written against,
    // or some of the new ones), or dropped. Looks only: nothing changes.
    enum class PendingWrite { none, finished, dropped };
    PendingWrite pendingWrite(std::string_view dosPath,
                              FailingOperation where = FailingOperation::unnamed) const;
    // 0 when this user may write the file, else the error a write would meet:
    // an existing file is opened for writing (and not changed; a file without
    // write bits counts as read-only), a missing one needs a folder that lets
    // this user create files in it.
    int writeRefusal(std::string_view dosPath, FailingOperation where = FailingOperation::unnamed) const;

private:
    friend class RecordFile;
    // The host entry for `name` in the host folder `dir`, found without
    // regard to case once and remembered (found_); `dir / name` when none.
    std::filesystem::path entry(const std::filesystem::path& dir, const std::string& name) const;
    std::vector<std::string> partsBelow(const std::filesystem::path& outer, const std::filesystem::path& inner) const;

    std::filesystem::path root_;
    std::vector<std::string> currentParts_;    // the DOS current directory's components below root_
    std::string driveNote_;
    bool lookOnly_ = false;
    RecordFile* open_ = nullptr;
    mutable std::map<std::filesystem::path, std::filesystem::path> found_;  // as written -> as found
    mutable std::map<std::filesystem::path, std::filesystem::path> realFolders_;
};

// A file of fixed-length records numbered from 1. Opening creates a missing
// file empty (its directory must exist) and never shortens one; its lock, in
// every style the host's programs use (on POSIX flock and record locks),
// marks it held while open. A lock that another program holds is tried
// again with short waits for up to kLockPatience, then the run stops with
// "Permission denied". Once locked, the path must still name the file that
// was locked (another program may have renamed a new copy into place in
// between); otherwise it is opened and locked again. Opening for writing
// also finishes a write that a killed run left in its side record, or drops
// a side record the file no longer matches, with a line on standard error.
class RecordFile {
public:
    // Records are numbered from 1 to this, whatever the file's size; offsets
    // and counts are 64-bit, so nothing wraps on the way.
    static constexpr std::int64_t kHighestRecordNumber = 2'147'483'647;
    static constexpr std::chrono::milliseconds kLockPatience{2000};

    // forWriting: for reading and writing where the host allows it, else for
    // reading (readOnly()). toLook: for reading only, its lock tried once;
    // nothing is created, changed or finished, and a missing file (in an
    // existing folder) reads as the empty file a writer would make of it.
    enum class Access { forWriting, toLook };

    RecordFile(Files& files, std::string_view dosPath, int recordLength, Access access = Access::forWriting,
               FailingOperation where = FailingOperation::unnamed);
    // A file named by its host path (the operator's tools).
    RecordFile(Files& files, FileName name, int recordLength, Access access = Access::forWriting,
               FailingOperation where = FailingOperation::unnamed);
    // For writing, as above.
    RecordFile(Files& files, std::string_view dosPath, int recordLength, FailingOperation where)
        : RecordFile(files, dosPath, recordLength, Access::forWriting, where) {}
    RecordFile(Files& files, FileName name, int recordLength, FailingOperation where)
        : RecordFile(files, std::move(name), recordLength, Access::forWriting, where) {}
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    std::int64_t length(FailingOperation where = FailingOperation::unnamed) const;
    int recordLength() const { return recordLength_; }
    // Whether a write would fail with "Path/File access error".
    bool readOnly() const { return readOnly_; }
    // Stops with "Bad record number" unless records 1 to `count` can all be
    // addressed: before a reader starts on a file larger than that.
    void expectRecords(std::int64_t count, FailingOperation where = FailingOperation::unnamed) const;

    // recordLength bytes from (n - 1) x recordLength, zero bytes past the end.
    std::string read(std::int64_t recordNumber, FailingOperation where = FailingOperation::unnamed);
    // Records n to n + count - 1 in one read, as read() gives each.
    std::string readRecords(std::int64_t recordNumber, std::int64_t count,
                            FailingOperation where = FailingOperation::unnamed);
    // The whole file's bytes, for a file of at most `largestBytes` (else
    // "Bad file mode" before a byte is read).
    std::string readWhole(std::uint64_t largestBytes, FailingOperation where = FailingOperation::unnamed);
    // Exactly the bytes of `block` (at most one record) at record n; nothing
    // else in the file changes.
    void write(std::int64_t recordNumber, std::string_view block,
               FailingOperation where = FailingOperation::unnamed);
    // As write(), but safe against a full disk, a failed write and a kill:
    // the record holds either its old or its whole new bytes, now and after
    // the next run. Owner, group, mode, links and link targets stay as they
    // were; the cost follows the record, not the file (record_replace.cpp).
    void replace(std::int64_t recordNumber, std::string_view block,
                 FailingOperation where = FailingOperation::unnamed);
    // As replace(), for the whole file: afterwards it holds exactly `content`,
    // shorter or longer than before.
    void replaceAll(std::string_view content, FailingOperation where = FailingOperation::unnamed);

    void close();

private:
    std::uint64_t offsetOf(std::int64_t recordNumber, FailingOperation where) const;
    void openAndLock(Access access, FailingOperation where);
    // Opens the path and reads its status; stops the run where that fails.
    host::FileStatus openOnce(Access access, FailingOperation where);
    int lockWithPatience(Access access);
    void settleSideRecord(const host::FileStatus& st, bool nameIsLink, FailingOperation where);
    void changeBytes(std::uint64_t offset, std::string_view bytes, std::optional<std::uint64_t> length,
                     FailingOperation where);
    [[noreturn]] void fail(int error, FailingOperation where) const;
    // Given the file's real path and its status, as replace() found them.
    void writeInPlace(const std::filesystem::path& target, const host::FileStatus& st, std::uint64_t offset,
                      std::string_view bytes, std::uint64_t newLength, bool journal,
                      FailingOperation where);

    Files& files_;
    FileName name_;
    int recordLength_;
    host::Handle file_;
    bool absent_ = false;  // looked at, and not there: empty
    bool readOnly_ = false;
};

}  // namespace vren
