// What a session's lock is on every system: its move, which hands the held
// lock and its file over and leaves the other holding nothing.
#include "platform/draft/session_lock.h"

#include <utility>

namespace vren {

SessionLock::SessionLock(SessionLock&& other) noexcept
    : native_(std::exchange(other.native_, kNone)), file_(std::move(other.file_)) {}

SessionLock& SessionLock::operator=(SessionLock&& other) noexcept {
    if (this != &other) {
        release();
        native_ = std::exchange(other.native_, kNone);
        file_ = std::move(other.file_);
    }
    return *this;
}

}  // namespace vren
