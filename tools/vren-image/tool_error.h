// The one error type of vren-image: a fault in the user's input or files,
// reported as one line on standard error with exit status 1.
#pragma once

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vren::image_tool {

struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ": " and the system's reason for error number `error`, if there is one.
inline std::string systemReason(int error = errno) {
    return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

}  // namespace vren::image_tool
