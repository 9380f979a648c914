// The mark of a running session: an empty file beside its draft that the
// session holds locked while it lives. The system lets go of the lock
// however the process ends (a kill, a crash included), so a draft whose
// lock nobody holds is one its session has left, and another session may
// claim it by taking the same lock. posix/session_lock.cpp (flock) and
// windows/session_lock.cpp (LockFileEx); the move is session_lock.cpp's.
#pragma once

#include <cstdint>
#include <filesystem>

namespace vren {

class SessionLock {
public:
    SessionLock() = default;
    ~SessionLock() { release(); }
    SessionLock(SessionLock&& other) noexcept;
    SessionLock& operator=(SessionLock&& other) noexcept;
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    // Takes the lock of `file` (made empty and private when missing) without
    // waiting; false when another process holds it or the file cannot be made.
    bool take(const std::filesystem::path& file);
    bool held() const { return native_ != kNone; }
    // Removes the file, then lets go of the lock.
    void release();

    // Whether another process holds the lock of `file` now; changes nothing.
    static bool heldElsewhere(const std::filesystem::path& file);

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t native_ = kNone;
    std::filesystem::path file_;
};

}  // namespace vren
