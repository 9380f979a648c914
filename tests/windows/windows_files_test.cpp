// The record files on Windows' own terms: a lock another program holds, a
// side record a killed run left, a hard link, the read-only attribute.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/files/files.h"
#include "started_program.h"
#include "test_helpers.h"
#include "test_platform.h"

namespace vren::test {
namespace {

// The other program: file_holder.exe beside this test program.
class OtherProgram : public StartedProgram {
public:
    explicit OtherProgram(const std::vector<std::wstring>& arguments, const Environment& environment = {})
        : StartedProgram(testProgramFolder() / L"file_holder.exe", arguments, environment) {}
};

// Looks up to 200 times, 25 milliseconds apart, so it gives up after about five seconds.
bool appears(const std::filesystem::path& file) {
    for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return std::filesystem::exists(file);
}

class WindowsFiles : public ::testing::Test {
protected:
    // Two records of 80 bytes: record 1 is all 'a', record 2 all 'b'.
    void SetUp() override { drive.write("VREN/VREN-CFG.DAT", std::string(80, 'a') + std::string(80, 'b')); }
    std::filesystem::path file() const { return drive.path("VREN/VREN-CFG.DAT"); }

    TempDrive drive;
    // Must stay declared after `drive`, since members are built in that order and this one needs
    // the drive's root.
    Files files{drive.root(), drive.root()};
};

TEST_F(WindowsFiles, ALockAnotherProgramHoldsRefusesAndThenClears) {
    const ShortLockPatience shortWait;
    OtherProgram holder({L"hold", file().wstring(), L"20000"});
    ASSERT_TRUE(appears(file().string() + ".held"));
    EXPECT_EQ(expectFailure([&] { RecordFile held(files, "\\VREN\\VREN-CFG.DAT", 80); }).text, "Permission denied");
    holder.kill();
    RecordFile free(files, "\\VREN\\VREN-CFG.DAT", 80);
    EXPECT_EQ(free.read(2), std::string(80, 'b'));
}

// Another program that has the file open without sharing it (a virus
// scanner, a backup) is waited for as a lock is: held 1 s, the file opens
// once it is let go; held past the patience, the run stops with "Permission
// denied" and the detail names the file.
TEST_F(WindowsFiles, AFileOpenWithoutSharingIsWaitedForAsALockIs) {
    OtherProgram holder({L"share", file().wstring(), L"1000"});
    ASSERT_TRUE(appears(file().string() + ".held"));
    const auto start = std::chrono::steady_clock::now();
    RecordFile record(files, "\\VREN\\VREN-CFG.DAT", 80);
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "opened while held";
    EXPECT_EQ(record.read(2), std::string(80, 'b'));
    EXPECT_EQ(holder.finish(), 0u);
}

TEST_F(WindowsFiles, AFileHeldWithoutSharingPastThePatienceIsPermissionDeniedAndNamed) {
    OtherProgram holder({L"share", file().wstring(), L"6000"});
    ASSERT_TRUE(appears(file().string() + ".held"));
    const auto start = std::chrono::steady_clock::now();
    const FailureStop failure = expectFailure([&] { RecordFile held(files, "\\VREN\\VREN-CFG.DAT", 80); });
    EXPECT_GE(std::chrono::steady_clock::now() - start, RecordFile::kLockPatience - std::chrono::milliseconds(100));
    EXPECT_EQ(failure.text, "Permission denied");
    EXPECT_NE(failure.detail.find("\\VREN\\VREN-CFG.DAT"), std::string::npos) << failure.detail;
    EXPECT_NE(failure.detail.find(drive.root().string()), std::string::npos) << failure.detail;
}

TEST_F(WindowsFiles, ASideRecordAKilledRunLeftIsFinishedByTheNextOpener) {
    OtherProgram writer({L"replace", drive.root().wstring(), L"\\VREN\\VREN-CFG.DAT", L"80", L"2", std::wstring(80, L'n')},
                        {{L"VREN_TEST_STOP_AT", L"space-made"}});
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
        // A replacement that put a new file in the old one's place would leave LINKED.DAT with the
        // old 'a' record.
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
        // Opening a read-only file succeeds; the refusal comes at the first replace, and the
        // contents checked below must be unchanged.
        EXPECT_EQ(expectFailure([&] { record.replace(1, std::string(80, 'z')); }).text, "Path/File access error");
    }
    EXPECT_EQ(drive.read("VREN/VREN-CFG.DAT"), std::string(80, 'a') + std::string(80, 'b'));
    ::SetFileAttributesW(file().c_str(), FILE_ATTRIBUTE_NORMAL);  // so the drive can go
}

}  // namespace
}  // namespace vren::test
