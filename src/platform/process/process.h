// The process as the host system hands it over: its arguments, its
// environment and its own file, as UTF-8 text. POSIX systems hand over bytes,
// which stay as they are; Windows hands over UTF-16, which becomes UTF-8
// here, so a folder named in any language reaches the program whole (the
// narrow forms of Windows would pass it through the code page and lose what
// the code page lacks).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vren {

// Sets up the memory allocator for the run: where the allocator can be told,
// the heap grows in steps of a megabyte and keeps up to a few megabytes it
// has been given back, so a run's buffers come and go without a system call
// each (pages not touched cost no memory).
void settleMemoryAllocator();

// The arguments after the program's name.
std::vector<std::string> commandArguments(int argc, char** argv);

// The value of the environment variable `name`, or nullptr when it is not
// set. The text stays valid for the rest of the run.
const char* environmentValue(const char* name);

// The program's own file, or an empty path when the system does not say.
std::filesystem::path programFile();

// Writes `text` (UTF-8) to standard error, or standard output, at once. A
// Windows console is given it through the wide calls, so it shows every
// letter whatever its code page; a file or a pipe gets the bytes as they are.
void writeStandardStream(bool toError, std::string_view text);

// Shows `text` (lines for standard error) to a person where standard error
// reaches nobody: a window program started from Explorer or a shortcut has
// no console, and a console program started so has one that closes with it,
// so Windows shows a message box. Elsewhere it does nothing.
void tellWhereNoConsoleIs(const std::string& text);

// What the composer's --help says in this system's words: where the drafts
// are kept, and where more is told.
struct HostHelp {
    const char* draftFolder;
    const char* moreHelp;
    const char* noDraftFolder;  // why there is none: what is not set
    // How this system's shell starts the composer on a drive: {} stands for
    // the drive's folder.
    const char* runOnDrive;
};
HostHelp hostHelp();

}  // namespace vren
