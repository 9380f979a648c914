// The one error type of vren-image: a fault in the user's input or files,
// reported as one line on standard error with exit status 1.
#pragma once

#include <stdexcept>

namespace vren::image_tool {

struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace vren::image_tool
