// A whole small file on Windows: written, flushed with FlushFileBuffers and
// moved over the old one in one step that is on the disk when it returns.
// The names are UTF-8, turned into UTF-16 for the wide calls in buffers on
// the stack (a console control handler allocates nothing).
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

// The longest path the wide calls take, in UTF-16 units.
constexpr int kLongestPath = 32768;

struct WideName {
    wchar_t text[kLongestPath];
    bool made;
    explicit WideName(const char* utf8)
        : made(::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, text, kLongestPath) > 0) {}
};

}  // namespace

bool writeWholeFile(const char* folderName, const char* fileName, const char* temporaryName, const std::string& text) {
    const WideName folder(folderName), file(fileName), temporary(temporaryName);
    if (!folder.made || !file.made || !temporary.made) {
        errno = EINVAL;
        return false;
    }
    ::CreateDirectoryW(folder.text, nullptr);  // already there, as a rule
    const HANDLE handle = ::CreateFileW(temporary.text, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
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
    if (whole && ::MoveFileExW(temporary.text, file.text, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    if (error == ERROR_SUCCESS) error = ::GetLastError();
    ::DeleteFileW(temporary.text);
    errno = errorFrom(error);
    return false;
}

}  // namespace vren
