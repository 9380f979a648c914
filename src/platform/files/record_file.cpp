// Opening a record file, its locks, and plain reads and writes. replace()
// is in record_replace.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_io.h"
#include "platform/files/files.h"
#include "platform/run_end.h"
#include "platform/files/write_journal.h"

namespace vren {
namespace {

constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool refusedForWriting(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// For reading and writing where the host allows it, else for reading; a
// missing file is created. The errno of the first refusal wins over "not
// found" from the second try, which only says the file is not there yet.
int openRecordFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0666);
    if (fd >= 0 || !refusedForWriting(errno)) return fd;
    const int refusal = errno;
    const int readOnly = ::open(path.c_str(), O_RDONLY | kOpenFlags);
    if (readOnly < 0 && errno == ENOENT) errno = refusal;
    return readOnly;
}

}  // namespace

RecordFile::RecordFile(Files& files, std::string_view dosPath, int recordLength, std::source_location where)
    : files_(files), name_(files.locate(dosPath, where)), recordLength_(recordLength) {
    files_.closeAllFiles();
    openAndLock(where);
    files_.open_ = this;
}

void RecordFile::openAndLock(const std::source_location& where) {
    // A failed constructor runs no destructor: let go of the file here.
    const auto refuse = [&](int error) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        fail(error, where);
    };
    struct stat before {};
    const bool existed = ::stat(name_.host.c_str(), &before) == 0;
    fd_ = openRecordFile(name_.host);
    if (fd_ < 0) fail(errno, where);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) refuse(errno);
    if (!S_ISREG(st.st_mode)) refuse(wrongKindError(st.st_mode));
    // A umask that takes every bit would make a file nobody can use again.
    if (!existed && (st.st_mode & 0777) == 0 && (::fchmod(fd_, 0600) != 0 || ::fstat(fd_, &st) != 0)) refuse(errno);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    // A file without write bits is marked read-only, also for root.
    readOnly_ = (::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDONLY || (st.st_mode & 0222) == 0;
    if (const int error = lockBothWays(fd_, !readOnly_)) refuse(error);
    if (readOnly_) return;
    std::error_code ec;
    const auto target = std::filesystem::canonical(name_.host, ec);
    if (ec) refuse(ec.value());
    if (const int error = finishJournal(fd_, st, journalPath(target))) {
        ::close(fd_);
        fd_ = -1;
        failureStop(failureText(error), FileName{name_.dos, journalPath(target)}.describe(), where);
    }
}

RecordFile::~RecordFile() { close(); }

void RecordFile::close() {
    if (fd_ >= 0) ::close(fd_);  // closing drops both locks
    fd_ = -1;
    if (files_.open_ == this) files_.open_ = nullptr;
}

void RecordFile::fail(int error, const std::source_location& where) const {
    failureStop(failureText(error), name_.describe(), where);
}

std::int64_t RecordFile::length(std::source_location where) const {
    if (fd_ < 0) failureStop("Bad file number", name_.describe(), where);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail(errno, where);
    return st.st_size;
}

void RecordFile::checkRecordNumber(int recordNumber, const std::source_location& where) const {
    if (recordNumber < 1) failureStop("Bad record number", name_.describe(), where);
    if (fd_ < 0) failureStop("Bad file number", name_.describe(), where);
}

std::string RecordFile::read(int recordNumber, std::source_location where) {
    checkRecordNumber(recordNumber, where);
    std::string record(static_cast<std::size_t>(recordLength_), '\0');
    const std::uint64_t offset = static_cast<std::uint64_t>(recordNumber - 1) * recordLength_;
    if (readAll(fd_, record.data(), record.size(), offset) < 0) fail(errno, where);
    return record;  // where the file ends, the rest stays zero bytes
}

void RecordFile::write(int recordNumber, std::string_view block, std::source_location where) {
    checkRecordNumber(recordNumber, where);
    if (readOnly_) fail(EACCES, where);
    const std::string_view bytes = block.substr(0, static_cast<std::size_t>(recordLength_));
    const std::uint64_t offset = static_cast<std::uint64_t>(recordNumber - 1) * recordLength_;
    if (const int error = writeAll(fd_, bytes, offset)) fail(error, where);
}

}  // namespace vren
