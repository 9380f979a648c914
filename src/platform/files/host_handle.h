// The handle of an open host file, the one piece of the host calls
// (host_calls.h) that the file layer's own types hold.
#pragma once

#include <cstdint>
#include <utility>

namespace vren::host {

// An open file of the host (a descriptor, a system handle). Moves; closes
// the file when it goes.
class Handle {
public:
    using Native = std::intptr_t;
    static constexpr Native kNone = -1;

    Handle() = default;
    explicit Handle(Native native) : native_(native) {}
    Handle(Handle&& other) noexcept : native_(std::exchange(other.native_, kNone)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            close();
            native_ = std::exchange(other.native_, kNone);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }

    bool isOpen() const { return native_ != kNone; }
    Native native() const { return native_; }
    // Closes the file, which drops the locks taken through this handle.
    void close();

private:
    Native native_ = kNone;
};

}  // namespace vren::host
