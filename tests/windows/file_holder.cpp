// Another program on the same drive, for the Windows file tests:
//   file_holder hold FILE MILLISECONDS
//     holds FILE open with a whole-file lock for that long, as a sharing
//     program would, and makes FILE.held once it holds it;
//   file_holder replace DRIVE DOSPATH RECORD-LENGTH RECORD TEXT
//     replaces one record through the composer's file layer (with
//     VREN_TEST_STOP_AT set it is killed at that step).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/files/files.h"
#include "platform/run_end.h"

namespace {

int hold(const char* file, int milliseconds) {
    const HANDLE handle = ::CreateFileA(file, GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 2;
    OVERLAPPED from{};
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from)) {
        return 3;
    }
    std::ofstream(std::string(file) + ".held") << "held\n";
    ::Sleep(static_cast<DWORD>(milliseconds));
    ::CloseHandle(handle);
    return 0;
}

int replace(const char* drive, const char* dosPath, int recordLength, int record, const char* text) {
    try {
        vren::Files files(drive, drive);
        vren::RecordFile file(files, dosPath, recordLength);
        file.replace(record, text);
    } catch (const vren::FailureStop& failure) {
        std::printf("%s\n", failure.text.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "hold" && argc == 4) return hold(argv[2], std::atoi(argv[3]));
    if (command == "replace" && argc == 7) {
        return replace(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), argv[6]);
    }
    std::fprintf(stderr, "usage: file_holder hold FILE MS | replace DRIVE DOSPATH LENGTH RECORD TEXT\n");
    return 2;
}
