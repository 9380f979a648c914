/*
 * Writes each text to a standard stream and flushes it at once, so that nothing stays in a buffer
 * while the program pauses or waits for a key.
 */
#include "platform/console.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace vren {

void StandardConsole::writeOutput(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void StandardConsole::writeError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool StandardConsole::interactive() const { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

void StandardConsole::pauseBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }

}  // namespace vren
