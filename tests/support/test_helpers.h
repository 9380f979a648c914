// Small helpers that tests of every folder use: a file's bytes, whole, the
// key string of an extended key, and a short wait for a held lock.
#pragma once

#include <filesystem>
#include <string>

#include "platform/keys/keyboard.h"

namespace vren::test {

// The bytes of `file`; empty when it cannot be read.
std::string readWholeFile(const std::filesystem::path& file);

// NUL and the scan code: an extended key as readKey() gives it.
inline std::string ext(int scanCode) { return extendedKey(scanCode); }

// A lock another program holds is tried again for 2 s before the refusal.
// The programs built for the tests take a shorter wait from this setting
// (platform/files/test_hooks.h), so a test of a refusal takes milliseconds:
// in a run's environment, or through ShortLockPatience in the test's own
// process.
inline constexpr const char* kLockPatienceSetting = "VREN_TEST_LOCK_PATIENCE";
inline constexpr const char* kShortLockPatience = "20";  // milliseconds

// The short wait in this process while it lives.
class ShortLockPatience {
public:
    ShortLockPatience();
    ~ShortLockPatience();
    ShortLockPatience(const ShortLockPatience&) = delete;
    ShortLockPatience& operator=(const ShortLockPatience&) = delete;
};

}  // namespace vren::test
