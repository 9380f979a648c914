#include "platform/run_end.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace vren {
namespace {

std::atomic<bool> breakLatched{false};

// FNV-1a of the file's base name, folded to 16 bits: stable across builds in
// other directories.
unsigned fileCode(std::string_view file) {
    const auto slash = file.find_last_of("/\\");
    if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
    std::uint32_t hash = 2166136261u;
    for (unsigned char ch : file) hash = (hash ^ ch) * 16777619u;
    return (hash ^ (hash >> 16)) & 0xFFFF;
}

}  // namespace

std::string codeLocation(const std::source_location& where) {
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", fileCode(where.file_name()), where.line() & 0xFFFF);
    return text;
}

void failureStop(std::string text, std::source_location where) {
    throw FailureStop{std::move(text), codeLocation(where)};
}

void failureStop(std::string text, std::string detail, std::source_location where) {
    throw FailureStop{std::move(text), codeLocation(where), std::move(detail)};
}

void endRun() { throw RunEnded{}; }

void requestBreak() { breakLatched.store(true); }
bool breakPending() { return breakLatched.load(); }
void clearBreak() { breakLatched.store(false); }

void checkBreak() {
    if (breakLatched.exchange(false)) throw BreakRequested{};
}

}  // namespace vren
