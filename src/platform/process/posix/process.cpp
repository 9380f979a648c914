// The process on POSIX systems: arguments and environment are bytes, used as
// they are; the program's own file is /proc/self/exe where there is one.
#include "platform/process/process.h"

#include <cstdio>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vren {

void settleMemoryAllocator() {
#if defined(__GLIBC__)
    constexpr int kGrowthStep = 1 << 20;
    constexpr int kKeptWhenFreed = 4 << 20;
    ::mallopt(M_TOP_PAD, kGrowthStep);
    ::mallopt(M_TRIM_THRESHOLD, kKeptWhenFreed);
#endif
}

std::vector<std::string> commandArguments(int argc, char** argv) { return {argv + (argc > 0 ? 1 : 0), argv + argc}; }

const char* environmentValue(const char* name) { return std::getenv(name); }

std::filesystem::path programFile() {
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program;
}

void writeStandardStream(bool toError, std::string_view text) {
    std::FILE* stream = toError ? stderr : stdout;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

void tellWhereNoConsoleIs(const std::string&) {}

HostHelp hostHelp() {
    return {"$XDG_STATE_HOME/vrenmess/\n(~/.local/state/vrenmess/)", "See vrenmess(6).\n",
            "neither XDG_STATE_HOME nor HOME is set", "VREN_DRIVE={} vrenmess '\\GFX\\'"};
}

}  // namespace vren
