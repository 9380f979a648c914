// Opening a record file, its locks, and plain reads and writes. replace()
// is in record_replace.cpp.
#include <cerrno>

#include "platform/files/file_io.h"
#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/run_end.h"
#include "platform/files/write_journal.h"

namespace vren {

RecordFile::RecordFile(Files& files, std::string_view dosPath, int recordLength, std::source_location where)
    : files_(files), name_(files.locate(dosPath, where)), recordLength_(recordLength) {
    files_.closeAllFiles();
    openAndLock(where);
    files_.open_ = this;
}

void RecordFile::openAndLock(const std::source_location& where) {
    // A failed constructor runs no destructor: let go of the file here.
    const auto refuse = [&](int error) {
        file_.close();
        fail(error, where);
    };
    host::FileStatus before;
    const bool existed = host::pathStatus(name_.host, before) == 0;
    bool forWriting = false;
    if (const int error = host::openRecordFile(name_.host, file_, forWriting)) fail(error, where);
    host::FileStatus st;
    if (const int error = host::status(file_, st)) refuse(error);
    if (st.kind != host::FileKind::regular) refuse(wrongKindError(st.kind));
    // A umask that takes every bit would make a file nobody can use again.
    if (!existed && (st.mode & 0777) == 0) {
        if (const int error = host::setMode(file_, 0600)) refuse(error);
        if (const int error = host::status(file_, st)) refuse(error);
    }
    // A file without write bits is marked read-only, also for root.
    readOnly_ = !forWriting || (st.mode & 0222) == 0;
    if (const int error = host::lock(file_, !readOnly_)) refuse(error);
    if (readOnly_) return;
    std::error_code ec;
    const auto target = std::filesystem::canonical(name_.host, ec);
    if (ec) refuse(ec.value());
    if (const int error = finishJournal(file_, st, journalPath(target))) {
        file_.close();
        failureStop(failureText(error), FileName{name_.dos, journalPath(target)}.describe(), where);
    }
}

RecordFile::~RecordFile() { close(); }

void RecordFile::close() {
    file_.close();  // closing drops the locks
    if (files_.open_ == this) files_.open_ = nullptr;
}

void RecordFile::fail(int error, const std::source_location& where) const {
    failureStop(failureText(error), name_.describe(), where);
}

std::int64_t RecordFile::length(std::source_location where) const {
    if (!file_.isOpen()) failureStop("Bad file number", name_.describe(), where);
    host::FileStatus st;
    if (const int error = host::status(file_, st)) fail(error, where);
    return static_cast<std::int64_t>(st.size);
}

void RecordFile::checkRecordNumber(int recordNumber, const std::source_location& where) const {
    if (recordNumber < 1) failureStop("Bad record number", name_.describe(), where);
    if (!file_.isOpen()) failureStop("Bad file number", name_.describe(), where);
}

std::string RecordFile::read(int recordNumber, std::source_location where) {
    checkRecordNumber(recordNumber, where);
    std::string record(static_cast<std::size_t>(recordLength_), '\0');
    const std::uint64_t offset = static_cast<std::uint64_t>(recordNumber - 1) * recordLength_;
    std::size_t got = 0;
    if (const int error = host::readAt(file_, record, offset, got)) fail(error, where);
    return record;  // where the file ends, the rest stays zero bytes
}

void RecordFile::write(int recordNumber, std::string_view block, std::source_location where) {
    checkRecordNumber(recordNumber, where);
    if (readOnly_) fail(EACCES, where);
    const std::string_view bytes = block.substr(0, static_cast<std::size_t>(recordLength_));
    const std::uint64_t offset = static_cast<std::uint64_t>(recordNumber - 1) * recordLength_;
    if (const int error = host::writeAt(file_, bytes, offset)) fail(error, where);
}

}  // namespace vren
