// Small helpers that tests of every folder use: a file's bytes, whole, and
// the key string of an extended key.
#pragma once

#include <filesystem>
#include <string>

#include "platform/keys/keyboard.h"

namespace vren::test {

// The bytes of `file`; empty when it cannot be read.
std::string readWholeFile(const std::filesystem::path& file);

// NUL and the scan code: an extended key as readKey() gives it.
inline std::string ext(int scanCode) { return extendedKey(scanCode); }

}  // namespace vren::test
