// A whole small file on Windows: written, flushed with FlushFileBuffers and
// moved over the old one in one step that is on the disk when it returns.
#include "platform/draft/whole_file.h"

#include <windows.h>

#include <cerrno>

namespace vren {
namespace {

int errorFrom(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    default: return EIO;
    }
}

}  // namespace

bool writeWholeFile(const char* folder, const char* file, const char* temporary, const std::string& text) {
    ::CreateDirectoryA(folder, nullptr);  // already there, as a rule
    const HANDLE handle = ::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                        nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errorFrom(::GetLastError());
        return false;
    }
    bool whole = true;
    for (std::size_t done = 0; whole && done < text.size();) {
        DWORD written = 0;
        whole = ::WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr) &&
                written > 0;
        done += written;
    }
    whole = whole && ::FlushFileBuffers(handle);
    DWORD error = whole ? ERROR_SUCCESS : ::GetLastError();
    ::CloseHandle(handle);
    if (whole && ::MoveFileExA(temporary, file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    if (error == ERROR_SUCCESS) error = ::GetLastError();
    ::DeleteFileA(temporary);
    errno = errorFrom(error);
    return false;
}

}  // namespace vren
