// The file layer's host calls on Windows: wide-character paths, handles
// opened with every share mode (the locks, not the share modes, say who
// holds a file, as on Linux), whole-file locks with LockFileEx (mandatory
// on Windows: a file another program holds refuses), durable writes with
// FlushFileBuffers.
//
// A record is always changed in place with its side record: the file keeps
// its security descriptor, its hard links and its identity.
//
// Another program that has a file open without sharing it (a virus scanner,
// a backup, an editor) makes an open fail with a sharing violation: that is
// the file held by another program, as a lock is, and it gets the patience a
// lock gets (RecordFile::kLockPatience, shorter for tests that ask), tried
// again with short waits, before it is reported as held (EWOULDBLOCK,
// "Permission denied").
//
// Paths: the program works with plain paths (plainPath() takes the prefix
// of the extended form \\?\ off); the calls here give a path too long for
// the plain form (260 characters) the extended form, so a folder of any
// depth works.
#include "platform/files/host_calls.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "platform/files/files.h"
#include "platform/files/test_hooks.h"

namespace vren::host {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handleOf(const Handle& file) { return reinterpret_cast<HANDLE>(file.native()); }

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
// Paths this long or longer need the extended form (MAX_PATH, less room for
// a file name in a folder's own limit).
constexpr std::size_t kLongestPlainPath = MAX_PATH - 12;

// The path as the wide calls take it: the extended form where it is long.
std::wstring callForm(const std::filesystem::path& path) {
    std::wstring plain = path.wstring();
    if (plain.size() < kLongestPlainPath || plain.starts_with(kLongPrefix)) return plain;
    std::error_code ec;
    plain = std::filesystem::absolute(path, ec).lexically_normal().make_preferred().wstring();
    if (ec) return path.wstring();
    if (plain.starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + plain.substr(2);
    return std::wstring(kLongPrefix) + plain;
}

// Runs `call` again while it fails with a sharing violation, for up to the
// patience a lock gets; its last result. The error is cleared before each
// call, so a call that succeeds is not taken for the failure before it.
template <typename Call>
auto sharingPatiently(Call call) {
    using namespace std::chrono;
    const auto giveUpAt = steady_clock::now() + testHooks::lockPatience(RecordFile::kLockPatience);
    milliseconds wait{5};
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        auto result = call();
        if (::GetLastError() != ERROR_SHARING_VIOLATION || steady_clock::now() + wait > giveUpAt) return result;
        std::this_thread::sleep_for(wait);
        wait = std::min(wait * 2, milliseconds{50});
    }
}

// The error number of <cerrno> that says what a Windows error says.
int errorFrom(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD: return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EWOULDBLOCK;  // another program holds the file
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
    case ERROR_INVALID_FUNCTION: return ENOTSUP;
    default: return EIO;
    }
}

int lastError() { return errorFrom(::GetLastError()); }

int opened(HANDLE handle, Handle& into) {
    if (handle == INVALID_HANDLE_VALUE) return lastError();
    into = Handle(reinterpret_cast<Handle::Native>(handle));
    return 0;
}

// Folders open too (backup semantics), so their status can say what they are.
HANDLE openPath(const std::filesystem::path& path, DWORD access, DWORD disposition, DWORD flags = 0) {
    const std::wstring name = callForm(path);
    return sharingPatiently([&] {
        const HANDLE handle = ::CreateFileW(name.c_str(), access, kShareAll, nullptr, disposition,
                                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
        if (handle != INVALID_HANDLE_VALUE) ::SetLastError(ERROR_SUCCESS);
        return handle;
    });
}

bool isLink(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(callForm(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

DWORD chunk(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)); }

// A new file whose name ends in six characters chosen here in place of the
// last six of `path`.
int createUnique(std::wstring& path, Handle& into) {
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    if (path.size() < 6) return EINVAL;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = path.size() - 6; i < path.size(); ++i) path[i] = kLetters[random() % (std::size(kLetters) - 1)];
        const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return opened(handle, into);
    }
    return EEXIST;
}

int setAttributes(const Handle& file, DWORD attributes) {
    FILE_BASIC_INFO info{};
    info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    return ::SetFileInformationByHandle(handleOf(file), FileBasicInfo, &info, sizeof info) ? 0 : lastError();
}

}  // namespace

void Handle::close() {
    if (native_ != kNone) ::CloseHandle(reinterpret_cast<HANDLE>(native_));
    native_ = kNone;
}

int status(const Handle& file, FileStatus& into) {
    const HANDLE handle = handleOf(file);
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        into = FileStatus{};
        into.kind = FileKind::other;
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return lastError();
    const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    into.kind = folder ? FileKind::folder : FileKind::regular;
    into.size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    into.device = info.dwVolumeSerialNumber;
    into.fileNumber = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    into.links = info.nNumberOfLinks;
    into.owner = 0;
    into.group = 0;
    // What the permission bits would say: the read-only attribute takes the
    // write bits.
    into.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    return 0;
}

int pathStatus(const std::filesystem::path& path, FileStatus& into) {
    Handle file;
    if (const int error = opened(openPath(path, 0, OPEN_EXISTING), file)) return error;
    return status(file, into);
}

int openForReading(const std::filesystem::path& path, Handle& into) {
    return opened(openPath(path, GENERIC_READ, OPEN_EXISTING), into);
}

int pathStatus(const std::filesystem::path& path, FileStatus& into, bool& aLink) {
    aLink = isLink(path);
    return pathStatus(path, into);
}

int openRecordFile(const std::filesystem::path& path, Handle& into, bool& forWriting, bool& created) {
    FileStatus before;
    created = pathStatus(path, before) != 0;
    HANDLE handle = openPath(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    forWriting = handle != INVALID_HANDLE_VALUE;
    if (!forWriting && ::GetLastError() == ERROR_ACCESS_DENIED) {
        handle = openPath(path, GENERIC_READ, OPEN_EXISTING);
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
            ::SetLastError(ERROR_ACCESS_DENIED);
        }
    }
    return opened(handle, into);
}

int openExistingForWriting(const std::filesystem::path& path, Handle& into) {
    return opened(openPath(path, GENERIC_WRITE, OPEN_EXISTING), into);
}

int createPrivateFile(const std::filesystem::path& path, Handle& into) {
    if (isLink(path)) return ELOOP;
    const std::wstring name = callForm(path);
    return opened(sharingPatiently([&] {
                      const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
                      if (handle != INVALID_HANDLE_VALUE) ::SetLastError(ERROR_SUCCESS);
                      return handle;
                  }),
                  into);
}

int readAt(const Handle& file, std::span<char> into, std::uint64_t offset, std::size_t& got) {
    got = 0;
    while (got < into.size()) {
        OVERLAPPED where = at(offset + got);
        DWORD done = 0;
        if (!::ReadFile(handleOf(file), into.data() + got, chunk(into.size() - got), &done, &where)) {
            if (::GetLastError() == ERROR_HANDLE_EOF) break;
            return lastError();
        }
        if (done == 0) break;
        got += done;
    }
    return 0;
}

int writeAt(const Handle& file, std::string_view data, std::uint64_t offset) {
    while (!data.empty()) {
        OVERLAPPED where = at(offset);
        DWORD done = 0;
        if (!::WriteFile(handleOf(file), data.data(), chunk(data.size()), &done, &where)) return lastError();
        if (done == 0) return ENOSPC;
        data.remove_prefix(done);
        offset += done;
    }
    return 0;
}

int flushData(const Handle& file) { return ::FlushFileBuffers(handleOf(file)) ? 0 : lastError(); }

int setLength(const Handle& file, std::uint64_t length) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return ::SetFileInformationByHandle(handleOf(file), FileEndOfFileInfo, &end, sizeof end) ? 0 : lastError();
}

// The blocks of a file that grows are taken by raising its allocation,
// which leaves its length as it is; inside the file they are there already.
int makeSpace(const Handle& file, std::uint64_t offset, std::uint64_t size, std::uint64_t oldSize) {
    if (size == 0 || offset + size <= oldSize) return 0;
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(offset + size);
    if (::SetFileInformationByHandle(handleOf(file), FileAllocationInfo, &allocation, sizeof allocation)) return 0;
    const int error = lastError();
    if (error != ENOTSUP) return error;
    return setLength(file, offset + size);
}

// The whole file, however long it grows: exclusive for writing, shared for
// reading. The lock belongs to the handle and goes with its close.
int lock(const Handle& file, bool forWriting) {
    OVERLAPPED from = at(0);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (forWriting ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(handleOf(file), flags, 0, MAXDWORD, MAXDWORD, &from)) return 0;
    return lastError();
}

int setMode(const Handle& file, std::uint32_t mode) {
    return setAttributes(file, (mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : 0);
}

int removeFile(const std::filesystem::path& path) {
    const std::wstring name = callForm(path);
    return sharingPatiently([&] { return ::DeleteFileW(name.c_str()) != 0; }) ? 0 : lastError();
}

std::filesystem::path plainPath(const std::filesystem::path& path) {
    const std::wstring& text = path.native();
    if (text.starts_with(kLongUncPrefix)) return L"\\\\" + text.substr(kLongUncPrefix.size());
    if (text.starts_with(kLongPrefix)) return text.substr(kLongPrefix.size());
    return path;
}

// Windows says whether a folder takes new files only by trying: a file that
// goes again when closed.
bool folderWritable(const std::filesystem::path& folder) {
    std::wstring probe = callForm(folder.empty() ? std::filesystem::path(".") : folder) + L"\\.vren-probe-XXXXXX";
    Handle file;
    if (createUnique(probe, file) != 0) return false;
    file.close();
    ::DeleteFileW(probe.c_str());
    return true;
}

// A folder's entries are on the disk once the call that changed them
// returns (the file system journals them): nothing to flush.
void syncFolder(const std::filesystem::path&) {}

void killSelf() {
    ::TerminateProcess(::GetCurrentProcess(), 137);
    ::ExitProcess(137);
}

}  // namespace vren::host
