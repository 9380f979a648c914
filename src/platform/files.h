// Files of the current drive, named DOS-style ("\VREN\VREN-CFG.DAT").
//
// Both "\" and "/" separate; a leading separator or a drive letter ("C:")
// starts at the drive root (VREN_DRIVE on the host), anything else is relative
// to the current directory. Each existing component is found without regard
// to case (an exact match first); a created file gets its name as written.
//
// The program uses one file slot: a RecordFile is open from its construction
// until close(), its destruction or closeAllFiles(). Host errors become the
// failure texts of the failure stop ("Path not found", "Disk full", ...).
#pragma once

#include <cstdint>
#include <filesystem>
#include <source_location>
#include <string>
#include <string_view>

namespace vren {

class ImageArray;
class RecordFile;

class Files {
public:
    explicit Files(std::filesystem::path driveRoot,
                   std::filesystem::path currentDirectory = std::filesystem::current_path());

    // The host path of a DOS path. Missing components keep their spelling.
    // A name the host cannot hold stops the run with "Bad file name".
    std::filesystem::path resolve(std::string_view dosPath,
                                  std::source_location where = std::source_location::current()) const;

    // Loads an image data file (0xFD marker, 7-byte header) into `array` from
    // its first byte. Missing file: "File not found"; missing directory:
    // "Path not found"; bad marker, short file or data larger than the array:
    // "Bad file mode". Only the first `length` bytes of the array change.
    void loadImageFile(std::string_view dosPath, ImageArray& array,
                       std::source_location where = std::source_location::current());

    void closeAllFiles();

private:
    friend class RecordFile;
    std::filesystem::path root_;
    std::filesystem::path current_;
    RecordFile* open_ = nullptr;
};

// A file of fixed-length records numbered from 1. Opening creates a missing
// file empty (its directory must exist) and never shortens one; an advisory
// lock marks it held while open, so a second holder gets "Permission denied".
class RecordFile {
public:
    RecordFile(Files& files, std::string_view dosPath, int recordLength,
               std::source_location where = std::source_location::current());
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    std::int64_t length() const;
    int recordLength() const { return recordLength_; }
    // Whether a write would fail with "Path/File access error".
    bool readOnly() const { return readOnly_; }

    // recordLength bytes from (n - 1) x recordLength, zero bytes past the end.
    std::string read(int recordNumber, std::source_location where = std::source_location::current());
    // Exactly the bytes of `block` (at most one record) at record n; nothing
    // else in the file changes.
    void write(int recordNumber, std::string_view block,
               std::source_location where = std::source_location::current());
    // As write(), but crash-safe: the whole new content goes to a temporary
    // file in the same directory, is flushed to the disk and renamed over the
    // file, so the file holds either its old or its whole new content.
    void replace(int recordNumber, std::string_view block,
                 std::source_location where = std::source_location::current());

    void close();

private:
    void checkRecordNumber(int recordNumber, const std::source_location& where) const;

    Files& files_;
    std::filesystem::path path_;
    int recordLength_;
    int fd_ = -1;
    bool readOnly_ = false;
};

}  // namespace vren
