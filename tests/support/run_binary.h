// Runs the real vrenmess binary headless on a temporary drive, for the
// end-to-end tests.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "test_platform.h"

namespace vren::test {

// The sanitizers reserve more address space than any memory limit allows, so
// a memory limit is left out in a sanitized build.
// GCC says so with macros, clang through __has_feature.
#if defined(__has_feature)
#define VREN_HAS_FEATURE(x) __has_feature(x)
#else
#define VREN_HAS_FEATURE(x) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || VREN_HAS_FEATURE(address_sanitizer) || \
    VREN_HAS_FEATURE(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct BinaryRun {
    int status = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

// A host user to run the composer as, with the groups it belongs to.
struct HostUser {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups = {};
};

struct RunOptions {
    std::string commandLine = "\\GFX\\";
    std::string keys;                             // key script text; none when empty and noScript
    bool noScript = false;
    std::string clock = "1993-12-24T14:05:09";    // VREN_CLOCK; empty for the real clock
    std::filesystem::path screenshot;             // VREN_SCREENSHOT; empty for none
    std::filesystem::path workingDirectory;       // empty: the drive's root
    std::map<std::string, std::string> environment;  // more variables, or overrides
    long fileSizeLimitBytes = -1;                 // RLIMIT_FSIZE for the child, -1 for none
    long memoryLimitBytes = -1;                   // RLIMIT_AS for the child, -1 for none (none under ASan)
    int umask = -1;                               // the child's umask, -1 to keep the test's
    std::optional<HostUser> user;                 // run as this user (the tests must run as root)
    std::vector<std::string> moreArguments;       // after commandLine, each its own argument
    std::filesystem::path program;                // empty: build/bin/vrenmess
};

// Runs build/bin/vrenmess with VREN_DISPLAY=headless and VREN_DRIVE=drive,
// standard input from /dev/null and both outputs captured. XDG_STATE_HOME
// is a folder of the run's own, removed after it (so no draft of an unsent
// message outlives the run), unless `environment` names one.
BinaryRun runVrenmess(const TempDrive& drive, const RunOptions& options);

// Copies the built sample drive (pictures, font, faces, records) into `drive`.
void copySampleDrive(const TempDrive& drive);

// A screenshot's colour indices, row after row (640 x 350).
std::vector<std::uint8_t> readScreenshot(const std::filesystem::path& png);
// A screenshot painted onto a screen, so that its text cells can be read
// (textAt); a missing or odd-sized shot fails the test and gives a blank one.
Screen screenFromShot(const std::filesystem::path& png);

}  // namespace vren::test
