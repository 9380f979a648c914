/*
 * Reads files in binary mode, so that no line end is translated, and shortens the lock wait
 * through an environment variable of the test's own process.
 */
#include "test_helpers.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vren::test {

std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifdef _WIN32
ShortLockPatience::ShortLockPatience() { ::_putenv_s(kLockPatienceSetting, kShortLockPatience); }
// On Windows an empty value removes the variable, as unsetenv() does below.
ShortLockPatience::~ShortLockPatience() { ::_putenv_s(kLockPatienceSetting, ""); }
#else
ShortLockPatience::ShortLockPatience() { ::setenv(kLockPatienceSetting, kShortLockPatience, 1); }
ShortLockPatience::~ShortLockPatience() { ::unsetenv(kLockPatienceSetting); }
#endif

}  // namespace vren::test
