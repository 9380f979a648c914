// A session's lock on Windows: LockFileEx on the whole file, which the system
// drops when the handle closes, with the process or without it.
#include "platform/draft/session_lock.h"

#include <windows.h>

namespace vren {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool lockWhole(HANDLE handle, DWORD flags) {
    OVERLAPPED at{};
    return ::LockFileEx(handle, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &at) != 0;
}

}  // namespace

bool SessionLock::take(const std::filesystem::path& file) {
    release();
    const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    if (!lockWhole(handle, LOCKFILE_EXCLUSIVE_LOCK)) {
        ::CloseHandle(handle);
        return false;
    }
    native_ = reinterpret_cast<std::intptr_t>(handle);
    file_ = file;
    return true;
}

void SessionLock::release() {
    if (native_ == kNone) return;
    ::DeleteFileW(file_.c_str());  // goes when the handle closes
    ::CloseHandle(reinterpret_cast<HANDLE>(native_));
    native_ = kNone;
}

bool SessionLock::heldElsewhere(const std::filesystem::path& file) {
    const HANDLE handle =
        ::CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool held = !lockWhole(handle, 0);
    ::CloseHandle(handle);
    return held;
}

}  // namespace vren
