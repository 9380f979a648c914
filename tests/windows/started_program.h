// A program that a Windows test starts: the composer, its window program, the
// other program of the file tests. Its arguments and settings are UTF-16, as
// Windows hands them over; its standard output and error go to files that
// the test reads once it has ended; its standard input is NUL. The
// destructor ends one that is still running.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vren::test {

// Settings for the program, over those of the test: name and value.
using Environment = std::vector<std::pair<std::wstring, std::wstring>>;

// The folder of this test program (build-windows/tests/).
std::filesystem::path testProgramFolder();

// The text as UTF-8, and back.
std::string utf8(const std::wstring& text);
std::wstring wide(const std::string& text);

class StartedProgram {
public:
    StartedProgram(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                   const Environment& environment = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool started() const { return process_ != nullptr; }
    // Waits for the end; its exit status.
    DWORD finish();
    void kill();
    // What it wrote, once it has ended.
    std::string output() const;
    std::string errors() const;

private:
    HANDLE process_ = nullptr;
    DWORD status_ = 255;
    std::filesystem::path outputs_;  // a folder of its own: out.txt, err.txt
};

}  // namespace vren::test
