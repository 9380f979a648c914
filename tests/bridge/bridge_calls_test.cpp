// The bridge against exchange files written here in place of the DOS
// program: refusals, a call left on the drive, a folder outside the drive,
// and a call that comes while the composer still runs for one whose
// emulator was closed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "bridge/exchange_file.h"
#include "bridge_fixture.h"
#include "test_helpers.h"

namespace vren::test {
namespace {

using bridge::AnswerState;
using bridge::Call;
using bridge::callBytes;
using bridge::kAnswerOffset;

class BridgeCalls : public BridgeDrive {
protected:
    // The DOS program's part: the whole file written at once.
    void call(const std::string& bytes) {
        std::ofstream(work.path("call.tmp"), std::ios::binary) << bytes;
        std::filesystem::rename(work.path("call.tmp"), drive.path("VRENMESS.XCH"));
    }
    static std::string callFor(const std::string& id, const std::string& folder = "", const std::string& tail = " \\GFX\\") {
        return callBytes(Call{id, 'C', folder, tail});
    }
    // The answer in the file now: the state, and the status when done or refused.
    std::string answer() {
        const std::string bytes = drive.read("VRENMESS.XCH");
        const bridge::ExchangeRead read = bridge::readExchange(bytes);
        if (!read.answered) return "none";
        const std::string status = std::to_string(static_cast<unsigned char>(bytes[kAnswerOffset + 17]));
        return std::string(1, static_cast<char>(*read.answered)) + " " + status;
    }
};

TEST_F(BridgeCalls, ADamagedFileIsRefusedOnceAndTheCallerGets255) {
    BridgeProcess bridge(drive.root(), headless(kReplyKeys));
    std::string damaged = callFor("0000000A");
    damaged[230] = 'X';
    call(damaged);
    EXPECT_NE(callLine(bridge).find("refused \\VRENMESS.XCH: its reserved bytes are not zero (status 255)"),
              std::string::npos);
    EXPECT_EQ(answer(), "R 255");
    // The next good call's line comes next: the refusal was said once.
    call(callFor("0000000B"));
    EXPECT_NE(callLine(bridge).find("vrenmess \\GFX\\  status 0"), std::string::npos);
    EXPECT_EQ(answer(), "D 0");
}

TEST_F(BridgeCalls, AnExchangeFileThatIsALinkIsNeverReadNorWritten) {
    const std::string target = callFor("0000000A");
    work.write("target", target);
    std::filesystem::create_symlink(work.path("target"), drive.path("VRENMESS.XCH"));
    BridgeProcess bridge(drive.root(), headless(kReplyKeys));
    std::filesystem::remove(drive.path("VRENMESS.XCH"));
    call(callFor("0000000B"));
    EXPECT_NE(callLine(bridge).find("vrenmess \\GFX\\  status 0"), std::string::npos);
    EXPECT_EQ(work.read("target"), target);
}

TEST_F(BridgeCalls, ABridgeForNoFolderSaysSoWithStatus2) {
    const BinaryRun run = runVrenmess(drive, {.commandLine = "--bridge", .moreArguments = {drive.path("NOWHERE").string()}});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "vrenmess: --bridge " + drive.path("NOWHERE").string() + ": no such folder\n");
}

// Two bridges on one folder would both serve every call: the second, under
// any name of the folder, refuses to start and leaves nothing on the drive.
TEST_F(BridgeCalls, ASecondBridgeOnTheSameFolderRefusesWithStatus2) {
    std::filesystem::create_directory_symlink(drive.root(), work.path("same"));
    const auto listing = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.root())) {
            names.insert(entry.path().string());
        }
        return names;
    };
    const auto before = listing();
    {
        BridgeProcess bridge(drive.root(), headless(kReplyKeys));
        for (const std::filesystem::path& name : {drive.root(), work.path("same")}) {
            SCOPED_TRACE(name.string());
            const BinaryRun second = runVrenmess(drive, {.commandLine = "--bridge", .moreArguments = {name.string()}});
            EXPECT_EQ(second.status, 2);
            EXPECT_EQ(second.errors, "vrenmess: --bridge " + name.string() + ": another bridge already serves this folder\n");
        }
        EXPECT_EQ(listing(), before);
        call(callFor("0000000A"));
        EXPECT_NE(callLine(bridge).find("vrenmess \\GFX\\  status 0"), std::string::npos);
        EXPECT_EQ(bridge.interrupt(), 0);
    }
    // Once the first has ended, the folder is free for the next.
    BridgeProcess next(drive.root(), headless(kReplyKeys));
    EXPECT_NE(next.firstLine().find("waiting for the calls"), std::string::npos);
}

TEST_F(BridgeCalls, ACallLeftOnTheDriveBeforeTheBridgeStartedIsNotRun) {
    call(callFor("0000000A", "", " \\OLD\\"));
    std::filesystem::last_write_time(drive.path("VRENMESS.XCH"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
    BridgeProcess bridge(drive.root(), headless(kReplyKeys));
    call(callFor("0000000B"));
    EXPECT_NE(callLine(bridge).find("vrenmess \\GFX\\  status 0"), std::string::npos);
}

TEST_F(BridgeCalls, TheComposerRunsOnlyInFoldersInsideTheDrive) {
    std::filesystem::create_directory_symlink(work.root(), drive.path("OUTSIDE"));
    std::filesystem::rename(drive.path("GFX"), drive.path("gfx"));  // found without regard to case
    BridgeProcess bridge(drive.root(), headless(kReplyKeys));
    call(callFor("0000000A", "OUTSIDE"));
    EXPECT_NE(callLine(bridge).find("refused \\VRENMESS.XCH: its folder C:\\OUTSIDE is no folder inside"),
              std::string::npos);
    EXPECT_EQ(answer(), "R 255");
    call(callFor("0000000B", "NOWHERE"));
    EXPECT_NE(callLine(bridge).find("its folder C:\\NOWHERE is no folder inside"), std::string::npos);
    call(callFor("0000000C", "GFX", " ..\\GFX\\"));
    EXPECT_NE(callLine(bridge).find("C:\\GFX  vrenmess ..\\GFX\\  status 0"), std::string::npos);
}

TEST_F(BridgeCalls, ACallWhileAnEarlierCallsComposerRunsIsToldBusyAndServedNext) {
    if (kSanitized) GTEST_SKIP() << "the held composer needs a build without sanitizers";
    BridgeProcess bridge(drive.root(), heldComposer(kReplyKeys));
    call(callFor("0000000A"));
    ASSERT_TRUE(composerReached());
    // The emulator of the first call is closed; a new one calls.
    call(callFor("0000000B"));
    ASSERT_TRUE(waitForChange(drive.root(), [&] { return answer() == "B 0"; }));
    letComposerGo();
    EXPECT_NE(callLine(bridge).find("status 0 (its caller is gone)"), std::string::npos);
    EXPECT_NE(callLine(bridge).find("vrenmess \\GFX\\  status 0"), std::string::npos);
    EXPECT_EQ(answer(), "D 0");
}

// Sets or clears the file's immutable flag (root may write to any file
// but such a one); false where the file system has no such flag.
bool setImmutable(const std::filesystem::path& file, bool on) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// An answer the bridge could not write is no success on its console.
TEST_F(BridgeCalls, AnAnswerThatCannotBeWrittenIsSaidSo) {
    if (kSanitized) GTEST_SKIP() << "the held composer needs a build without sanitizers";
    BridgeProcess bridge(drive.root(), heldComposer(kReplyKeys));
    call(callFor("0000000A"));
    ASSERT_TRUE(composerReached());
    const bool locked = setImmutable(drive.path("VRENMESS.XCH"), true);
    letComposerGo();
    if (!locked) GTEST_SKIP() << "this file system has no immutable files";
    const std::string line = callLine(bridge);
    setImmutable(drive.path("VRENMESS.XCH"), false);
    EXPECT_NE(line.find("vrenmess \\GFX\\  status 0 (its answer could not be written)"), std::string::npos) << line;
    EXPECT_EQ(answer(), "T 0");
}

// A test that gives up on its bridge leaves no composer behind either.
TEST_F(BridgeCalls, ABridgeEndedByItsTestTakesItsComposerWithIt) {
    if (kSanitized) GTEST_SKIP() << "the held composer needs a build without sanitizers";
    int composerEnded = -1;
    {
        BridgeProcess bridge(drive.root(), heldComposer(kReplyKeys));
        call(callFor("0000000A"));
        ASSERT_TRUE(composerReached());
        std::ifstream children("/proc/" + std::to_string(bridge.pid()) + "/task/" + std::to_string(bridge.pid()) +
                               "/children");
        pid_t composer = 0;
        ASSERT_TRUE(children >> composer);
        composerEnded = static_cast<int>(::syscall(SYS_pidfd_open, composer, 0));
        ASSERT_GE(composerEnded, 0);
    }
    pollfd ended{composerEnded, POLLIN, 0};
    EXPECT_EQ(::poll(&ended, 1, 10000), 1);
    ::close(composerEnded);
}

TEST_F(BridgeCalls, CtrlCWhileTheComposerRunsEndsTheBridgeOnceTheCallIsAnswered) {
    if (kSanitized) GTEST_SKIP() << "the held composer needs a build without sanitizers";
    BridgeProcess bridge(drive.root(), heldComposer(kReplyKeys));
    call(callFor("0000000A"));
    ASSERT_TRUE(composerReached());
    bridge.sendInterrupt();
    EXPECT_EQ(bridge.nextLine(), "vrenmess: the bridge ends when the composer does");
    letComposerGo();
    EXPECT_NE(callLine(bridge).find("vrenmess \\GFX\\  status 0"), std::string::npos);
    EXPECT_EQ(bridge.waitForEnd(), 0);
    EXPECT_EQ(answer(), "D 0");
}

}  // namespace
}  // namespace vren::test
