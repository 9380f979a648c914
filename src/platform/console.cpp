/*
 * Sends text to the process's standard streams through writeStandardStream, whose flag selects
 * standard error, and blocks the calling thread for half a second when asked to pause.
 */
#include "platform/console.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/process/process.h"

namespace vren {

void StandardConsole::writeOutput(std::string_view text) { writeStandardStream(false, text); }

void StandardConsole::writeError(std::string_view text) { writeStandardStream(true, text); }

bool StandardConsole::interactive() const { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

void StandardConsole::pauseBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }

}  // namespace vren
