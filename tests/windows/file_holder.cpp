// Another program on the same drive, for the Windows file tests:
//   file_holder hold FILE MILLISECONDS
//     holds FILE open with a whole-file lock for that long, as a sharing
//     program would, and makes FILE.held once it holds it;
//   file_holder share FILE MILLISECONDS
//     holds FILE open without sharing it for that long, as a virus scanner
//     or a backup does, and makes FILE.held once it holds it;
//   file_holder replace DRIVE DOSPATH RECORD-LENGTH RECORD TEXT
//     replaces one record through the composer's file layer (with
//     VREN_TEST_STOP_AT set it is killed at that step).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/process/process.h"
#include "platform/run_end.h"

namespace {

// Holds `file` open (shared with everyone, locked; or shared with nobody).
int hold(const std::string& file, int milliseconds, bool locked) {
    const DWORD sharing = locked ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0;
    const HANDLE handle = ::CreateFileW(vren::hostPath(file).c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 2;
    OVERLAPPED from{};
    if (locked &&
        !::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from)) {
        return 3;
    }
    std::ofstream(vren::hostPath(file + ".held")) << "held\n";
    ::Sleep(static_cast<DWORD>(milliseconds));
    ::CloseHandle(handle);
    return 0;
}

int replace(const std::string& drive, const std::string& dosPath, int recordLength, int record,
            const std::string& text) {
    try {
        vren::Files files(vren::hostPath(drive), vren::hostPath(drive));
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
    const std::vector<std::string> a = vren::commandArguments(argc, argv);
    const std::string command = a.empty() ? "" : a[0];
    if ((command == "hold" || command == "share") && a.size() == 3) {
        return hold(a[1], std::atoi(a[2].c_str()), command == "hold");
    }
    if (command == "replace" && a.size() == 6) {
        return replace(a[1], a[2], std::atoi(a[3].c_str()), std::atoi(a[4].c_str()), a[5]);
    }
    std::fprintf(stderr, "usage: file_holder hold|share FILE MS | replace DRIVE DOSPATH LENGTH RECORD TEXT\n");
    return 2;
}
