/*
 * Maps DOS-style paths onto host files, and reads and writes image data and fixed-length records
 * through POSIX calls. A path first goes through Files::resolve(), which matches its components
 * against the disk, and the result is then opened. Files keeps one pointer to the RecordFile that
 * is open, and both opening a record file and loading an image close the previous one first. Host
 * errors become text in failureText() and go to failureStop(), which the code relies on not to
 * return.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/image_array.h"
#include "platform/image_layout.h"
#include "platform/run_end.h"

namespace vren {
namespace {

bool isSeparator(char ch) { return ch == '\\' || ch == '/'; }

// The range test comes first and also catches the zero byte, which strchr would otherwise match at
// the end of its list.
bool badNameCharacter(unsigned char ch) {
    return ch < 32 || std::strchr("*?<>|\"", ch) != nullptr;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // Folds ASCII letters only, whatever the locale; other bytes must match exactly.
    const auto lower = [](unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch; };
    // The sizes are compared first because std::equal takes no end for b and would read past a
    // shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

// The entry of `dir` named `name`: the exact name if it exists, else the first
// (in sorted order) that differs only in case, else `name` as written.
std::filesystem::path findEntry(const std::filesystem::path& dir, const std::string& name) {
    std::error_code ec;
    if (std::filesystem::exists(dir / name, ec)) return dir / name;
    std::vector<std::string> matches;
    // If the directory cannot be opened, ec takes the error and the loop sees no entries, so the
    // name stays as written.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string candidate = entry.path().filename().string();
        if (sameIgnoringCase(candidate, name)) matches.push_back(candidate);
    }
    if (matches.empty()) return dir / name;
    // Directory order is not fixed, so the smallest name by byte value is taken: README.TXT wins
    // over Readme.txt, because 'E' sorts before 'e'.
    return dir / *std::min_element(matches.begin(), matches.end());
}

// The failure text for a host error of an operation on a file.
std::string failureText(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return "Path not found";
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return "Bad file name";
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return "Disk full";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return "Path/File access error";
    case EWOULDBLOCK: return "Permission denied";
    case EMFILE:
    case ENFILE: return "Too many files";
    case EIO: return "Device I/O error";
    default: return std::strerror(error);
    }
}

bool directoryExists(const std::filesystem::path& dir) {
    std::error_code ec;
    // A path without a directory part has an empty parent, which means the working directory. With
    // ec, an error gives false instead of an exception.
    return std::filesystem::is_directory(dir.empty() ? "." : dir, ec);
}

// Writes all of `data` at `offset`; the errno of a failure, or ENOSPC for a
// write the disk could take only in part.
int writeAll(int fd, const char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        // pwrite may take fewer bytes than asked, so the loop moves data, size and offset on by
        // what was taken and tries the rest.
        const ssize_t done = ::pwrite(fd, data, size, offset);
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (done == 0) return ENOSPC;
        data += done, size -= static_cast<std::size_t>(done), offset += done;
    }
    return 0;
}

// Returns fewer than `size` bytes when the file ends early or a read fails, without telling which;
// callers must compare the length they got with the one they need.
std::string readAll(int fd, std::int64_t size) {
    std::string content(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    while (got < content.size()) {
        const ssize_t done = ::pread(fd, content.data() + got, content.size() - got, static_cast<off_t>(got));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) break;
        got += static_cast<std::size_t>(done);
    }
    content.resize(got);
    return content;
}

}  // namespace

Files::Files(std::filesystem::path driveRoot, std::filesystem::path currentDirectory)
    : root_(std::move(driveRoot)), current_(std::move(currentDirectory)) {}

std::filesystem::path Files::resolve(std::string_view dosPath, std::source_location where) const {
    // Checked on the whole path before the disk is searched.
    if (std::any_of(dosPath.begin(), dosPath.end(), [](char ch) { return badNameCharacter(ch); })) {
        failureStop("Bad file name", where);
    }
    bool fromRoot = false;
    // The letter itself is dropped, so each drive letter leads to the same root, and "C:A" means
    // the same as "\A".
    if (dosPath.size() >= 2 && dosPath[1] == ':' && std::isalpha(static_cast<unsigned char>(dosPath[0]))) {
        dosPath.remove_prefix(2);
        fromRoot = true;
    }
    if (!dosPath.empty() && isSeparator(dosPath.front())) fromRoot = true;

    std::filesystem::path at = fromRoot ? root_ : current_;
    int depth = 0;  // components below the drive root, which ".." never leaves
    std::size_t i = 0;
    while (i < dosPath.size()) {
        std::size_t end = i;
        while (end < dosPath.size() && !isSeparator(dosPath[end])) ++end;
        const std::string name(dosPath.substr(i, end - i));
        // Steps over the separator. After the last component this is size + 1, which still ends
        // the loop.
        i = end + 1;
        // Doubled, leading and trailing separators give empty names, which count for nothing.
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (!fromRoot || depth > 0) at = at.parent_path(), --depth;
            continue;
        }
        // Each component is looked up in the directory found so far: "\vren\chars.set" becomes
        // VREN/CHARS.SET below the root if those entries exist.
        at = findEntry(at, name);
        ++depth;
    }
    return at;
}

void Files::closeAllFiles() {
    if (open_ != nullptr) open_->close();
}

void Files::loadImageFile(std::string_view dosPath, ImageArray& array, std::source_location where) {
    closeAllFiles();
    const std::filesystem::path path = resolve(dosPath, where);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because directoryExists() makes host calls that may change errno.
        const int error = errno;
        // ENOENT alone does not tell a missing file from a missing directory; the parent decides
        // which text is given.
        if (error == ENOENT && directoryExists(path.parent_path())) failureStop("File not found", where);
        failureStop(failureText(error), where);
    }
    struct stat st {};
    // Opening a directory for reading succeeds, so the kind of file is checked before its size is
    // used.
    const bool isFile = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const std::string content = isFile ? readAll(fd, st.st_size) : std::string();
    ::close(fd);
    if (!isFile) failureStop("Path/File access error", where);

    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    const auto header = readImageFileHeader(bytes);
    // The header must be present before its fields are read. With the 7-byte header, a length of
    // 100 needs a file of at least 107 bytes and an array of at least 100; further bytes in the
    // file are ignored.
    if (!header || header->marker != kImageFileMarker ||
        content.size() < kImageFileHeaderBytes + std::size_t{header->length} || header->length > array.sizeBytes()) {
        failureStop("Bad file mode", where);
    }
    std::copy_n(bytes.begin() + kImageFileHeaderBytes, header->length, array.bytes().begin());
}

// The path is resolved before the slot is emptied, so a bad name stops the run with the earlier
// file still open. `files` is kept by reference and must outlive this object.
RecordFile::RecordFile(Files& files, std::string_view dosPath, int recordLength, std::source_location where)
    : files_(files), path_(files.resolve(dosPath, where)), recordLength_(recordLength) {
    files_.closeAllFiles();
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Only a refusal of write access leads to a second try, for reading; other errors keep their
    // errno for the failure text.
    if (fd_ < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd_ < 0) failureStop(failureText(errno), where);
    struct stat st {};
    ::fstat(fd_, &st);
    // A file without write bits is marked read-only, also for root.
    readOnly_ = (::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDONLY || (st.st_mode & 0222) == 0;
    // LOCK_NB makes a held lock fail at once instead of waiting. A file opened for reading takes
    // the exclusive lock too.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        failureStop(failureText(error == EWOULDBLOCK ? EWOULDBLOCK : error), where);
    }
    // Set last, so the slot points only to a file that is open and locked.
    files_.open_ = this;
}

RecordFile::~RecordFile() { close(); }

void RecordFile::close() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
    // A file displaced by a newer one is closed again by its destructor; the test keeps that
    // second call from clearing the newer file's slot.
    if (files_.open_ == this) files_.open_ = nullptr;
}

std::int64_t RecordFile::length() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? st.st_size : 0;
}

void RecordFile::checkRecordNumber(int recordNumber, const std::source_location& where) const {
    // Numbers below 1 would give a negative offset. A file closed through the slot fails the next
    // test.
    if (recordNumber < 1) failureStop("Bad record number", where);
    if (fd_ < 0) failureStop("Bad file number", where);
}

std::string RecordFile::read(int recordNumber, std::source_location where) {
    checkRecordNumber(recordNumber, where);
    std::string record(static_cast<std::size_t>(recordLength_), '\0');
    // Widened before multiplying, so the product is not computed in int. Record 3 of 128 bytes
    // starts at 256.
    const off_t offset = static_cast<off_t>(recordNumber - 1) * recordLength_;
    std::size_t got = 0;
    while (got < record.size()) {
        const ssize_t done = ::pread(fd_, record.data() + got, record.size() - got, offset + static_cast<off_t>(got));
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) failureStop(failureText(errno), where);
        if (done == 0) break;  // the file ends: the rest stays zero bytes
        got += static_cast<std::size_t>(done);
    }
    return record;
}

void RecordFile::write(int recordNumber, std::string_view block, std::source_location where) {
    checkRecordNumber(recordNumber, where);
    if (readOnly_) failureStop("Path/File access error", where);
    // A longer block is cut to one record; a shorter one leaves the rest of the record as it was.
    const std::string_view bytes = block.substr(0, static_cast<std::size_t>(recordLength_));
    const off_t offset = static_cast<off_t>(recordNumber - 1) * recordLength_;
    if (const int error = writeAll(fd_, bytes.data(), bytes.size(), offset)) failureStop(failureText(error), where);
}

void RecordFile::replace(int recordNumber, std::string_view block, std::source_location where) {
    checkRecordNumber(recordNumber, where);
    if (readOnly_) failureStop("Path/File access error", where);
    const std::string_view bytes = block.substr(0, static_cast<std::size_t>(recordLength_));
    const std::size_t offset = static_cast<std::size_t>(recordNumber - 1) * recordLength_;
    std::string content = readAll(fd_, length());
    // A read that came back short would shorten the file and lose its tail.
    if (static_cast<std::int64_t>(content.size()) != length()) failureStop(failureText(EIO), where);
    // Fills any gap with zero bytes: for 64-byte records, a full record 3 in a 100-byte file grows
    // it to 192, and bytes 100 to 127 become zero.
    if (content.size() < offset + bytes.size()) content.resize(offset + bytes.size(), '\0');
    content.replace(offset, bytes.size(), bytes);

    // Placed in the same directory because rename cannot cross file systems. mkstemp overwrites
    // the X's in this string, which then holds the real name.
    std::string temporary = (path_.parent_path() / ("." + path_.filename().string() + ".XXXXXX")).string();
    const int out = ::mkstemp(temporary.data());
    if (out < 0) failureStop(failureText(errno), where);
    int error = writeAll(out, content.data(), content.size(), 0);
    // The data must reach the disk before the rename, or a crash could leave the name on a file
    // with missing content. Each later step runs only while error is 0, so the first failure is
    // the one reported.
    if (error == 0 && ::fsync(out) != 0) error = errno;
    struct stat old {};
    ::fstat(fd_, &old);  // the new file keeps the old one's permissions
    if (error == 0 && ::fchmod(out, old.st_mode & 07777) != 0) error = errno;
    ::close(out);
    if (error == 0 && ::rename(temporary.c_str(), path_.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        failureStop(failureText(error), where);
    }
    // Flushing the directory makes the rename itself last through a crash; a failure here is
    // ignored, since the new content is already in place.
    const int dir = ::open(path_.parent_path().empty() ? "." : path_.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) ::fsync(dir), ::close(dir);
    // The file is a new one now: hold it in place of the old.
    const int fresh = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fresh >= 0 && ::flock(fresh, LOCK_EX | LOCK_NB) == 0) {
        ::close(fd_);
        fd_ = fresh;
    } else if (fresh >= 0) {
        ::close(fresh);
    }
}

}  // namespace vren
