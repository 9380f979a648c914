// The record files on Windows' own terms: a lock another program holds, a
// side record a killed run left, a hard link, the read-only attribute.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/files/files.h"
#include "test_helpers.h"
#include "test_platform.h"

namespace vren::test {
namespace {

// The other program: file_holder.exe beside this test program.
class OtherProgram {
public:
    explicit OtherProgram(const std::wstring& arguments) {
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        const std::wstring program = (std::filesystem::path(self).parent_path() / L"file_holder.exe").wstring();
        std::wstring line = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &process)) {
            ADD_FAILURE() << "cannot start file_holder.exe";
            return;
        }
        ::CloseHandle(process.hThread);
        process_ = process.hProcess;
    }
    ~OtherProgram() {
        if (!process_) return;
        ::TerminateProcess(process_, 1);
        ::WaitForSingleObject(process_, INFINITE);
        ::CloseHandle(process_);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Waits for it to end; its exit status.
    DWORD finish() {
        DWORD status = 255;
        if (!process_) return status;
        ::WaitForSingleObject(process_, INFINITE);
        ::GetExitCodeProcess(process_, &status);
        ::CloseHandle(process_);
        process_ = nullptr;
        return status;
    }
    void kill() { ::TerminateProcess(process_, 1), finish(); }

private:
    HANDLE process_ = nullptr;
};

std::wstring wide(const std::filesystem::path& path) { return L"\"" + path.wstring() + L"\""; }

bool appears(const std::filesystem::path& file) {
    for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return std::filesystem::exists(file);
}

class WindowsFiles : public ::testing::Test {
protected:
    void SetUp() override { drive.write("VREN/VREN-CFG.DAT", std::string(80, 'a') + std::string(80, 'b')); }
    std::filesystem::path file() const { return drive.path("VREN/VREN-CFG.DAT"); }

    TempDrive drive;
    Files files{drive.root(), drive.root()};
};

TEST_F(WindowsFiles, ALockAnotherProgramHoldsRefusesAndThenClears) {
    const ShortLockPatience shortWait;
    OtherProgram holder(L"hold " + wide(file()) + L" 20000");
    ASSERT_TRUE(appears(file().string() + ".held"));
    EXPECT_EQ(expectFailure([&] { RecordFile held(files, "\\VREN\\VREN-CFG.DAT", 80); }).text, "Permission denied");
    holder.kill();
    RecordFile free(files, "\\VREN\\VREN-CFG.DAT", 80);
    EXPECT_EQ(free.read(2), std::string(80, 'b'));
}

TEST_F(WindowsFiles, ASideRecordAKilledRunLeftIsFinishedByTheNextOpener) {
    ::SetEnvironmentVariableW(L"VREN_TEST_STOP_AT", L"space-made");
    OtherProgram writer(L"replace " + wide(drive.root()) + L" \\VREN\\VREN-CFG.DAT 80 2 " + std::wstring(80, L'n'));
    ::SetEnvironmentVariableW(L"VREN_TEST_STOP_AT", nullptr);
    EXPECT_EQ(writer.finish(), 137u) << "killed at the step";
    EXPECT_TRUE(drive.exists("VREN/.VREN-CFG.DAT.vren-journal"));
    EXPECT_EQ(drive.read("VREN/VREN-CFG.DAT").substr(80), std::string(80, 'b')) << "not yet written";
    {
        RecordFile next(files, "\\VREN\\VREN-CFG.DAT", 80);
    }
    EXPECT_EQ(drive.read("VREN/VREN-CFG.DAT"), std::string(80, 'a') + std::string(80, 'n'));
    EXPECT_FALSE(drive.exists("VREN/.VREN-CFG.DAT.vren-journal"));
}

TEST_F(WindowsFiles, AHardLinkedRecordKeepsItsLink) {
    const auto link = drive.path("VREN/LINKED.DAT");
    ASSERT_TRUE(::CreateHardLinkW(link.c_str(), file().c_str(), nullptr));
    {
        RecordFile record(files, "\\VREN\\VREN-CFG.DAT", 80);
        record.replace(1, std::string(80, 'z'));
    }
    EXPECT_EQ(drive.read("VREN/LINKED.DAT"), std::string(80, 'z') + std::string(80, 'b'));
    // Still one file under two names: what one name gets, the other shows.
    drive.write("VREN/LINKED.DAT", "linked");
    EXPECT_EQ(drive.read("VREN/VREN-CFG.DAT"), "linked");
}

TEST_F(WindowsFiles, AReadOnlyRecordIsAnAccessError) {
    ASSERT_TRUE(::SetFileAttributesW(file().c_str(), FILE_ATTRIBUTE_READONLY));
    {
        RecordFile record(files, "\\VREN\\VREN-CFG.DAT", 80);
        EXPECT_TRUE(record.readOnly());
        EXPECT_EQ(expectFailure([&] { record.replace(1, std::string(80, 'z')); }).text, "Path/File access error");
    }
    EXPECT_EQ(drive.read("VREN/VREN-CFG.DAT"), std::string(80, 'a') + std::string(80, 'b'));
    ::SetFileAttributesW(file().c_str(), FILE_ATTRIBUTE_NORMAL);  // so the drive can go
}

}  // namespace
}  // namespace vren::test
