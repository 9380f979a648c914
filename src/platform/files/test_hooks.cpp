// Compiled twice (CMakeLists.txt): with VREN_TEST_HOOKS the hooks read the
// environment at each question, so a test may set them for one run of a
// program or for one case in its own process; without it they are not there.
#include "platform/files/test_hooks.h"

#ifdef VREN_TEST_HOOKS
#include <charconv>
#include <cstdlib>
#include <cstring>
#endif

namespace vren::testHooks {

#ifdef VREN_TEST_HOOKS

bool stopsAt(std::string_view step) {
    const char* stopAt = std::getenv("VREN_TEST_STOP_AT");
    return stopAt != nullptr && step == stopAt;
}

std::chrono::milliseconds lockPatience(std::chrono::milliseconds patience) {
    const char* text = std::getenv("VREN_TEST_LOCK_PATIENCE");
    if (text == nullptr) return patience;
    int milliseconds = 0;
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, milliseconds);
    return error == std::errc{} && rest == end && milliseconds >= 0 ? std::chrono::milliseconds(milliseconds)
                                                                    : patience;
}

#else

bool stopsAt(std::string_view) { return false; }

std::chrono::milliseconds lockPatience(std::chrono::milliseconds patience) { return patience; }

#endif

}  // namespace vren::testHooks
