// The record files on installations as sysops set them up: the game system
// and the composer under different users sharing a group, links into other
// folders, folders the composer may not write, locks of other programs, a
// failing disk and a run killed in the middle of a write. Each case runs the
// real binary through a new game (a player added to \VREN\VREN-CFG.DAT, the
// hand-over record written back, the message stored in \VREN\VREN-OUT.DAT)
// and checks the bytes, owner, group, mode and links of every file after it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "core/text.h"
#include "run_binary.h"
#include "test_helpers.h"

namespace vren::test {
namespace {

namespace fs = std::filesystem;

// The game system, the composer's user (also in the game system's group),
// and a user who shares nothing.
constexpr uid_t kGameUser = 4001;
constexpr gid_t kGameGroup = 4000;
constexpr uid_t kComposerUser = 4002;
const HostUser kComposer{kComposerUser, kComposerUser, {kGameGroup}};

const char* const kRecordFiles[] = {"VREN/VREN-CFG.DAT", "VREN/VREN-IN.DAT", "VREN/VREN-OUT.DAT"};

// Chooses the first player on the first page and the second board, and sends
// "Hi"; kNewGameKeys first adds DAVE to the directory (on its second page).
const std::string kChooseAndSendKeys = "{PGUP}{ENTER}{DOWN}{ENTER}Hi{F2}Yx";
const std::string kNewGameKeys = "adave{ENTER}" + kChooseAndSendKeys;

struct Facts {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    bool operator==(const Facts&) const = default;
};

Facts factsOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777), st.st_nlink};
}

std::ostream& operator<<(std::ostream& out, const Facts& f) {
    return out << "uid " << f.uid << " gid " << f.gid << " mode " << std::oct << f.mode << std::dec << " links "
               << f.links;
}

// Names in `folder` that start with a dot: temporary files and side records.
std::vector<std::string> dotFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".")) names.push_back(name);
    }
    return names;
}

void own(const fs::path& file, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::lchown(file.c_str(), uid, gid), 0) << file;
    ASSERT_EQ(::chmod(file.c_str(), mode), 0) << file;
}

bool runningAsRoot() { return ::geteuid() == 0; }

const std::string kOldMessage = std::string(1526, 'o') + std::string(150, 'k');

// The sample's pictures and records, asking for a new game, and an old
// message in \VREN\VREN-OUT.DAT; everyone may look into the drive.
void prepareDrive(const TempDrive& drive) {
    for (const auto& entry : fs::directory_iterator(drive.root())) fs::remove_all(entry.path());
    copySampleDrive(drive);
    std::string handover = drive.read("VREN/VREN-IN.DAT");
    handover.replace(40, 25, padded("NEW GAME", 25));
    drive.write("VREN/VREN-IN.DAT", handover);
    drive.write("VREN/VREN-OUT.DAT", kOldMessage);
    fs::permissions(drive.root(), fs::perms(0755));
}

class FileSharing : public ::testing::Test {
protected:
    void SetUp() override { prepareDrive(drive); }

    // The files as a run on a plain drive leaves them.
    static const std::map<std::string, std::string>& expected() {
        static const std::map<std::string, std::string> files = [] {
            TempDrive plain;
            prepareDrive(plain);
            const BinaryRun r = runVrenmess(plain, {.keys = kNewGameKeys});
            EXPECT_EQ(r.status, 0) << r.output << r.errors;
            std::map<std::string, std::string> bytes;
            for (const char* file : kRecordFiles) bytes[file] = plain.read(file);
            return bytes;
        }();
        return files;
    }

    BinaryRun run(RunOptions options = {}) {
        if (options.keys.empty()) options.keys = kNewGameKeys;
        return runVrenmess(drive, options);
    }

    // Every record file holds what a plain run writes, through whatever links.
    void expectWritten(const std::string& name) {
        for (const char* file : kRecordFiles) {
            EXPECT_EQ(drive.read(file), expected().at(file)) << name << ": " << file;
            EXPECT_NE(drive.read(file), kOldMessage) << name << ": " << file;
        }
        EXPECT_EQ(dotFiles(drive.path("VREN")), std::vector<std::string>{}) << name;
    }

    TempDrive drive;
};

TEST_F(FileSharing, APlainRunWritesAllThreeFiles) {
    for (const char* file : kRecordFiles) EXPECT_NE(expected().at(file), drive.read(file)) << file;
    EXPECT_NE(expected().at("VREN/VREN-CFG.DAT").find("DAVE"), std::string::npos);
}

struct SharingCase {
    const char* name;
    std::function<void(const TempDrive&)> arrange;
    std::optional<HostUser> user;
    Facts after;  // of each record file
};

// Owners, groups and modes stay as the sysop set them, whoever runs the
// composer, and the folder need not be writable when the files are.
TEST_F(FileSharing, OwnersGroupsAndModesStay) {
    if (!runningAsRoot()) GTEST_SKIP() << "needs root to play several users";
    const auto eachFile = [](uid_t uid, gid_t gid, mode_t mode) {
        return [=](const TempDrive& d) {
            for (const char* file : kRecordFiles) own(d.path(file), uid, gid, mode);
        };
    };
    const SharingCase cases[] = {
        {"folder not writable, files writable",
         [&](const TempDrive& d) {
             own(d.path("VREN"), 0, 0, 0755);
             eachFile(kComposerUser, kComposerUser, 0644)(d);
         },
         kComposer, {kComposerUser, kComposerUser, 0644, 1}},
        {"shared through a group",
         [&](const TempDrive& d) {
             own(d.path("VREN"), kGameUser, kGameGroup, 02775);
             eachFile(kGameUser, kGameGroup, 0660)(d);
         },
         kComposer, {kGameUser, kGameGroup, 0660, 1}},
        {"shared through a group, composer run by root",
         [&](const TempDrive& d) {
             own(d.path("VREN"), kGameUser, kGameGroup, 02775);
             eachFile(kGameUser, kGameGroup, 0660)(d);
         },
         std::nullopt, {kGameUser, kGameGroup, 0660, 1}},
        {"a file of the game system writable by all",
         [&](const TempDrive& d) {
             own(d.path("VREN"), kGameUser, kGameGroup, 0777);
             eachFile(kGameUser, kGameGroup, 0666)(d);
         },
         kComposer, {kGameUser, kGameGroup, 0666, 1}},
    };
    for (const SharingCase& k : cases) {
        SetUp();
        k.arrange(drive);
        const BinaryRun r = run({.user = k.user});
        ASSERT_EQ(r.status, 0) << k.name << "\n" << r.output << r.errors;
        expectWritten(k.name);
        for (const char* file : kRecordFiles) EXPECT_EQ(factsOf(drive.path(file)), k.after) << k.name << ": " << file;
    }
}

// A symbolic link stays a link and its target gets the bytes; every name of
// a hard-linked file sees them.
TEST_F(FileSharing, LinksStayAndTheirTargetsGetTheBytes) {
    drive.makeDirectory("SHARED");
    for (const char* file : kRecordFiles) {
        const fs::path name = drive.path(file);
        const fs::path elsewhere = drive.path("SHARED") / name.filename();
        fs::rename(name, elsewhere);
        if (std::string(file).ends_with("OUT.DAT")) {
            fs::create_hard_link(elsewhere, name);
        } else if (std::string(file).ends_with("IN.DAT")) {
            fs::create_symlink("../SHARED/VREN-IN.DAT", name);  // relative
        } else {
            fs::create_symlink(elsewhere, name);  // absolute
        }
    }
    const BinaryRun r = run();
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    expectWritten("links");
    EXPECT_TRUE(fs::is_symlink(drive.path("VREN/VREN-CFG.DAT")));
    EXPECT_TRUE(fs::is_symlink(drive.path("VREN/VREN-IN.DAT")));
    EXPECT_EQ(fs::hard_link_count(drive.path("VREN/VREN-OUT.DAT")), 2u);
    for (const char* name : {"VREN-CFG.DAT", "VREN-IN.DAT", "VREN-OUT.DAT"}) {
        EXPECT_EQ(drive.read(std::string("SHARED/") + name), expected().at(std::string("VREN/") + name)) << name;
    }
    EXPECT_EQ(dotFiles(drive.path("SHARED")), std::vector<std::string>{});
}

TEST_F(FileSharing, ADanglingLinkGetsItsTargetMadeWithTheMessage) {
    fs::remove(drive.path("VREN/VREN-OUT.DAT"));
    drive.makeDirectory("SHARED");
    fs::create_symlink("../SHARED/OUT.DAT", drive.path("VREN/VREN-OUT.DAT"));
    const BinaryRun r = run();
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    EXPECT_TRUE(fs::is_symlink(drive.path("VREN/VREN-OUT.DAT")));
    const std::string message = drive.read("SHARED/OUT.DAT");
    EXPECT_EQ(message.size(), 1526u);
    EXPECT_EQ(message, expected().at("VREN/VREN-OUT.DAT").substr(0, 1526));
}

// A lock of another program in either style keeps the composer's hands off.
TEST_F(FileSharing, ALockOfEitherStyleIsPermissionDenied) {
    struct LockCase {
        const char* name;
        std::function<bool(int fd)> lock;
    };
    const auto recordLock = [](int command, short type) {
        return [=](int fd) {
            struct flock whole {};
            whole.l_type = type;
            whole.l_whence = SEEK_SET;
            return ::fcntl(fd, command, &whole) == 0;
        };
    };
    const LockCase cases[] = {
        {"flock", [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }},
        {"shared flock", [](int fd) { return ::flock(fd, LOCK_SH | LOCK_NB) == 0; }},
        {"POSIX record lock", recordLock(F_SETLK, F_WRLCK)},
        {"POSIX read lock", recordLock(F_SETLK, F_RDLCK)},
        {"open file description lock", recordLock(F_OFD_SETLK, F_WRLCK)},
        {"lockf", [](int fd) { return ::lockf(fd, F_TLOCK, 0) == 0; }},
    };
    // All at once, each on a drive of its own, each refused after a short
    // wait.
    struct Held {
        std::string name;
        const char* file;
        std::unique_ptr<TempDrive> drive;
        std::string before;
        int fd;
        std::future<BinaryRun> run;
    };
    expected();
    std::vector<Held> held;
    for (const LockCase& k : cases) {
        for (const char* file : kRecordFiles) {
            Held h{std::string(k.name) + " on " + file, file, std::make_unique<TempDrive>(), {}, -1, {}};
            prepareDrive(*h.drive);
            h.before = h.drive->read(file);
            h.fd = ::open(h.drive->path(file).c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_TRUE(h.fd >= 0 && k.lock(h.fd)) << h.name;
            h.run = std::async(std::launch::async, [d = h.drive.get()] {
                return runVrenmess(*d, {.keys = kNewGameKeys,
                                        .environment = {{kLockPatienceSetting, kShortLockPatience}}});
            });
            held.push_back(std::move(h));
        }
    }
    for (Held& h : held) {
        const BinaryRun r = h.run.get();
        ::close(h.fd);
        EXPECT_EQ(r.status, 255) << h.name;
        EXPECT_NE(r.output.find("Permission denied in line"), std::string::npos) << h.name << ": " << r.output;
        EXPECT_NE(r.errors.find(h.drive->path(h.file).string()), std::string::npos) << h.name << ": " << r.errors;
        EXPECT_EQ(h.drive->read(h.file), h.before) << h.name;
    }
}

// A lock that another program lets go of within two seconds is waited for:
// it is let go of once the composer, refused, tries the file again.
TEST_F(FileSharing, ALockHeldBrieflyIsWaitedFor) {
    expected();
    for (const char* file : kRecordFiles) {
        SetUp();
        const fs::path retried = drive.root().parent_path() / (drive.root().filename().string() + "-retried");
        const fs::path go = drive.root().parent_path() / (drive.root().filename().string() + "-go");
        const int fd = ::open(drive.path(file).c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        auto running = std::async(std::launch::async, [&] {
            return run({.environment = {{"LD_PRELOAD", HELD_LOCK_LIBRARY},
                                        {"VREN_TEST_LOCK_FILE", fs::path(file).filename().string()},
                                        {"VREN_TEST_LOCK_CALL", "2"},  // the first try again
                                        {"VREN_TEST_LOCK_REACHED", retried.string()},
                                        {"VREN_TEST_LOCK_GO", go.string()},
                                        {"ASAN_OPTIONS", "verify_asan_link_order=0"}}});
        });
        for (int i = 0; i < 1000 && !fs::exists(retried); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(fs::exists(retried)) << file << ": the composer never tried again";
        ::close(fd);
        std::ofstream(go.string()) << "go";
        const BinaryRun r = running.get();
        fs::remove(retried);
        fs::remove(go);
        EXPECT_EQ(r.status, 0) << file << ": " << r.output << r.errors;
        expectWritten(file);
    }
}

// Composers side by side, each adding a player of its own to one directory:
// every one of them ends well, and every player is there once.
TEST_F(FileSharing, SeveralComposersAtOnceEachAddTheirPlayer) {
    for (const int composers : {2, 10}) {
        SetUp();
        const std::string before = drive.read("VREN/VREN-CFG.DAT");
        std::vector<std::string> names;
        std::vector<std::future<BinaryRun>> runs;
        for (int i = 0; i < composers; ++i) {
            names.push_back("PLAYER " + std::string(1, static_cast<char>('A' + i)));
            runs.push_back(std::async(std::launch::async, [&, i] {
                return run({.keys = "aplayer " + std::string(1, static_cast<char>('a' + i)) + "{ENTER}" +
                                    kChooseAndSendKeys});
            }));
        }
        for (auto& running : runs) {
            const BinaryRun r = running.get();
            EXPECT_EQ(r.status, 0) << composers << " at once: " << r.output << r.errors;
        }
        const std::string config = drive.read("VREN/VREN-CFG.DAT");
        EXPECT_EQ(config.size(), before.size() + 80u * composers) << composers << " at once";
        for (const std::string& name : names) {
            const std::string record = "RN" + padded(name, 25);
            const auto at = config.find(record);
            EXPECT_NE(at, std::string::npos) << name << " of " << composers;
            EXPECT_EQ(config.find(record, at + 1), std::string::npos) << name << " twice";
        }
        EXPECT_EQ(dotFiles(drive.path("VREN")), std::vector<std::string>{}) << composers << " at once";
    }
}

// The game system shares the directory as the README says: it takes the
// file's flock, rewrites a record of its own in place and lets go, holding
// the file open throughout. Beside composers that add players, each of its
// rounds counts one up in that record: not one count is lost, and every
// player is there.
TEST_F(FileSharing, AGameSystemWritingInPlaceUnderTheLockLosesNothing) {
    constexpr int kLeastRounds = 40;
    for (const int composers : {2, 5, 10}) {
        SetUp();
        std::string config = drive.read("VREN/VREN-CFG.DAT");
        const std::uint64_t counterAt = config.size();
        drive.write("VREN/VREN-CFG.DAT", config + padded("Q00000000", 80));
        const int peer = ::open(drive.path("VREN/VREN-CFG.DAT").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(peer, 0);
        std::vector<std::future<BinaryRun>> runs;
        for (int i = 0; i < composers; ++i) {
            runs.push_back(std::async(std::launch::async, [&, i] {
                return run({.keys = "aplayer " + std::string(1, static_cast<char>('a' + i)) + "{ENTER}" +
                                    kChooseAndSendKeys});
            }));
        }
        const auto running = [&] {
            return std::any_of(runs.begin(), runs.end(), [](auto& r) {
                return r.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
            });
        };
        int rounds = 0;
        while (rounds < kLeastRounds || running()) {
            ASSERT_EQ(::flock(peer, LOCK_EX), 0);
            char digits[9] = {};
            ASSERT_EQ(::pread(peer, digits, 8, static_cast<off_t>(counterAt + 1)), 8);
            const std::string next = std::to_string(std::stoi(digits) + 1);
            const std::string counter = std::string(8 - next.size(), '0') + next;
            ASSERT_EQ(::pwrite(peer, counter.data(), 8, static_cast<off_t>(counterAt + 1)), 8);
            ASSERT_EQ(::flock(peer, LOCK_UN), 0);
            ++rounds;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the pace of a busy game system
        }
        ::close(peer);
        for (auto& r : runs) {
            const BinaryRun done = r.get();
            EXPECT_EQ(done.status, 0) << composers << " composers: " << done.output << done.errors;
        }
        config = drive.read("VREN/VREN-CFG.DAT");
        const std::string want = std::to_string(rounds);
        EXPECT_EQ(config.substr(counterAt + 1, 8), std::string(8 - want.size(), '0') + want)
            << composers << " composers: writes of the game system lost";
        for (int i = 0; i < composers; ++i) {
            const std::string name = "PLAYER " + std::string(1, static_cast<char>('A' + i));
            EXPECT_NE(config.find("RN" + padded(name, 25)), std::string::npos) << name << " of " << composers;
        }
        EXPECT_EQ(config.size(), counterAt + 80u * (composers + 1)) << composers << " composers";
    }
}

// The operator beside composers that add players: dump, edit and write
// back (again from a new dump whenever the file changed since), and one
// player added with `vren-records player`. Nobody's player is lost.
TEST_F(FileSharing, TheOperatorsWritesBesideComposersLoseNoPlayer) {
    const fs::path records = fs::path(VRENMESS_BIN).parent_path() / "vren-records";
    const auto tool = [&](std::string command, std::vector<std::string> args) {
        return runVrenmess(drive, {.commandLine = std::move(command), .moreArguments = std::move(args),
                                   .program = records});
    };
    constexpr int kComposers = 5;
    const std::string before = drive.read("VREN/VREN-CFG.DAT");
    const std::string config = drive.path("VREN/VREN-CFG.DAT").string();
    const std::string edited = drive.root().string() + "-edited.txt";
    std::vector<std::future<BinaryRun>> runs;
    for (int i = 0; i < kComposers; ++i) {
        runs.push_back(std::async(std::launch::async, [&, i] {
            return run({.keys = "aplayer " + std::string(1, static_cast<char>('a' + i)) + "{ENTER}" +
                                kChooseAndSendKeys});
        }));
    }
    int refusals = 0;
    for (const char* name : {"OPERATOR A", "OPERATOR B", "OPERATOR C"}) {
        for (;;) {
            const BinaryRun dump = tool("dump", {"config", config});
            ASSERT_EQ(dump.status, 0) << dump.errors;
            std::ofstream(edited, std::ios::binary | std::ios::trunc) << dump.output << "RN" << name << "\n";
            const BinaryRun written = tool("config", {edited, config});
            if (written.status == 0) break;
            ASSERT_NE(written.errors.find("changed since the dump"), std::string::npos) << written.errors;
            ++refusals;
        }
    }
    const BinaryRun added = tool("player", {"add", config, "operator d"});
    EXPECT_EQ(added.status, 0) << added.errors;
    for (auto& r : runs) {
        const BinaryRun done = r.get();
        EXPECT_EQ(done.status, 0) << done.output << done.errors;
    }
    fs::remove(edited);
    const std::string after = drive.read("VREN/VREN-CFG.DAT");
    std::vector<std::string> names = {"OPERATOR A", "OPERATOR B", "OPERATOR C", "OPERATOR D"};
    for (int i = 0; i < kComposers; ++i) names.push_back("PLAYER " + std::string(1, static_cast<char>('A' + i)));
    for (const std::string& name : names) {
        EXPECT_NE(after.find("RN" + padded(name, 25)), std::string::npos) << name << " lost (" << refusals << " refusals)";
    }
    EXPECT_EQ(after.size(), before.size() + 80 * names.size());
}

// The first composer opens the directory to add DAVE and is held before it
// locks it; a second adds EVE meanwhile, through a new copy renamed into
// place. The first must notice that its file has lost its name.
TEST_F(FileSharing, AFileRenamedOverBeforeTheLockIsOpenedAgain) {
    const fs::path reached = drive.root().parent_path() / (drive.root().filename().string() + "-reached");
    const fs::path go = drive.root().parent_path() / (drive.root().filename().string() + "-go");
    auto first = std::async(std::launch::async, [&] {
        return run({.environment = {{"LD_PRELOAD", HELD_LOCK_LIBRARY},
                                    {"VREN_TEST_LOCK_FILE", "VREN-CFG.DAT"},
                                    {"VREN_TEST_LOCK_CALL", "2"},  // the open that adds the player
                                    {"VREN_TEST_LOCK_REACHED", reached.string()},
                                    {"VREN_TEST_LOCK_GO", go.string()},
                                    {"ASAN_OPTIONS", "verify_asan_link_order=0"}}});
    });
    for (int i = 0; i < 1000 && !fs::exists(reached); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(reached)) << "the first composer never reached the lock";
    const BinaryRun second = run({.keys = "aeve{ENTER}" + kChooseAndSendKeys});
    EXPECT_EQ(second.status, 0) << second.output << second.errors;
    std::ofstream(go.string()) << "go";
    const BinaryRun held = first.get();
    fs::remove(reached);
    fs::remove(go);
    EXPECT_EQ(held.status, 0) << held.output << held.errors;
    const std::string config = drive.read("VREN/VREN-CFG.DAT");
    EXPECT_NE(config.find("RN" + padded("EVE", 25)), std::string::npos) << "the second composer's player";
    EXPECT_NE(config.find("RN" + padded("DAVE", 25)), std::string::npos) << "the first composer's player";
}

// A directory of 2^32 + 1 records (a sparse file) holds more than a record
// number can address: the run stops before it writes anything, rather than
// counting round to a small number and overwriting a record.
TEST_F(FileSharing, ADirectoryPastTheHighestRecordNumberStopsBeforeAnyWrite) {
    const auto head = [&](const char* file) {
        std::string bytes(4096, '\0');
        std::ifstream in(drive.path(file), std::ios::binary);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        return bytes;
    };
    std::map<std::string, std::string> before;
    const std::uint64_t size = ((1ull << 32) + 1) * 80;
    fs::resize_file(drive.path("VREN/VREN-CFG.DAT"), size);
    for (const char* file : kRecordFiles) before[file] = head(file);
    const BinaryRun r = run();
    EXPECT_EQ(r.status, 255) << r.output << r.errors;
    EXPECT_NE(r.output.find("Bad record number in line"), std::string::npos) << r.output;
    EXPECT_NE(r.errors.find("4294967297 records"), std::string::npos) << r.errors;
    EXPECT_EQ(fs::file_size(drive.path("VREN/VREN-CFG.DAT")), size);
    for (const char* file : kRecordFiles) EXPECT_EQ(head(file), before[file]) << file;
}

// A side record is finished only over the bytes it was written against: a
// record that another program appended since stays, and the run says so.
TEST_F(FileSharing, ASideRecordOverNewerBytesIsDropped) {
    drive.makeDirectory("SHARED");
    fs::create_hard_link(drive.path("VREN/VREN-CFG.DAT"), drive.path("SHARED/VREN-CFG.DAT"));  // in place
    const BinaryRun killed = run({.environment = {{"VREN_TEST_STOP_AT", "journal-written"}}});
    ASSERT_EQ(killed.status, 1009) << killed.output << killed.errors;
    ASSERT_TRUE(drive.exists("VREN/.VREN-CFG.DAT.vren-journal"));
    const std::string appended = "RN" + padded("OTHER PROGRAM", 78);
    {
        std::ofstream out(drive.path("VREN/VREN-CFG.DAT"), std::ios::binary | std::ios::app);
        out << appended;
    }
    const std::string withAppended = drive.read("VREN/VREN-CFG.DAT");
    const BinaryRun next = run({.keys = kChooseAndSendKeys});
    ASSERT_EQ(next.status, 0) << next.output << next.errors;
    const std::string config = drive.read("VREN/VREN-CFG.DAT");
    EXPECT_EQ(config, withAppended) << "the other program's record stays";
    EXPECT_EQ(config.find("RN" + padded("DAVE", 25)), std::string::npos);
    EXPECT_EQ(std::count(next.errors.begin(), next.errors.end(), '\n'), 1) << next.errors;
    EXPECT_NE(next.errors.find("side record"), std::string::npos) << next.errors;
    EXPECT_FALSE(drive.exists("VREN/.VREN-CFG.DAT.vren-journal"));
}

// A file-status call that fails at any moment of the run stops it with
// "Device I/O error"; nothing is guessed and no record is overwritten.
TEST_F(FileSharing, AFailingFileStatusIsADeviceError) {
    bool reachedTheEnd = false;
    for (int from = 1; !reachedTheEnd && from <= 80; ++from) {
        SetUp();
        const std::string before = drive.read("VREN/VREN-CFG.DAT");
        const BinaryRun r = run({.environment = {{"LD_PRELOAD", FAIL_FSTAT_LIBRARY},
                                                 {"VREN_TEST_FSTAT_FILE", "VREN-CFG.DAT"},
                                                 {"VREN_TEST_FSTAT_FROM", std::to_string(from)},
                                                 {"ASAN_OPTIONS", "verify_asan_link_order=0"}}});
        if (r.status == 0) {
            reachedTheEnd = true;  // the run made fewer calls than `from`
            expectWritten("no failing call");
            continue;
        }
        EXPECT_EQ(r.status, 255) << "from call " << from << r.errors;
        EXPECT_NE(r.output.find("Device I/O error in line"), std::string::npos) << from << ": " << r.output;
        const std::string after = drive.read("VREN/VREN-CFG.DAT");
        EXPECT_TRUE(after == before || after == expected().at("VREN/VREN-CFG.DAT")) << "from call " << from;
        EXPECT_EQ(after.substr(0, 80), before.substr(0, 80)) << "record 1 is never overwritten";
    }
    EXPECT_TRUE(reachedTheEnd);
}

// A directory too large for a temporary copy is written in place; a full
// disk says so before any of its bytes change, and leaves no side record.
TEST_F(FileSharing, AFullDiskFailsBeforeALargeFileChanges) {
    std::string config = drive.read("VREN/VREN-CFG.DAT");
    for (int i = 0; i < 1000; ++i) config += "L" + padded("A SETTING OF THE GAME SYSTEM " + std::to_string(i), 79);
    drive.write("VREN/VREN-CFG.DAT", config);
    const BinaryRun r = run({.fileSizeLimitBytes = static_cast<long>(config.size())});
    EXPECT_EQ(r.status, 255) << r.output << r.errors;
    EXPECT_NE(r.output.find("Disk full in line"), std::string::npos) << r.output;
    EXPECT_EQ(r.errors, "vrenmess: \\VREN\\VREN-CFG.DAT (" + drive.path("VREN/VREN-CFG.DAT").string() + "): Disk full\n");
    EXPECT_EQ(drive.read("VREN/VREN-CFG.DAT"), config);
    EXPECT_EQ(dotFiles(drive.path("VREN")), std::vector<std::string>{});
}

// A umask that takes every bit still leaves a file that later runs can use.
TEST_F(FileSharing, NoFileIsMadeWithoutPermissions) {
    fs::remove(drive.path("VREN/VREN-OUT.DAT"));
    const std::string newGame = drive.read("VREN/VREN-IN.DAT");
    for (const char* round : {"the run that makes the file", "a later run"}) {
        drive.write("VREN/VREN-IN.DAT", newGame);
        const BinaryRun r = run({.umask = 0777});
        ASSERT_EQ(r.status, 0) << round << "\n" << r.output << r.errors;
        EXPECT_EQ(factsOf(drive.path("VREN/VREN-OUT.DAT")).mode & 0600, 0600u) << round;
        EXPECT_EQ(drive.read("VREN/VREN-OUT.DAT"), expected().at("VREN/VREN-OUT.DAT").substr(0, 1526)) << round;
    }
}

TEST_F(FileSharing, AReadOnlyFolderWithoutTheFileIsAnAccessError) {
    if (!runningAsRoot()) GTEST_SKIP() << "needs root to play another user";
    fs::remove(drive.path("VREN/VREN-OUT.DAT"));
    own(drive.path("VREN"), 0, 0, 0755);
    for (const char* file : {"VREN/VREN-CFG.DAT", "VREN/VREN-IN.DAT"}) own(drive.path(file), kComposerUser, 0, 0644);
    const BinaryRun r = run({.user = kComposer});
    EXPECT_EQ(r.status, 255) << r.errors;
    EXPECT_NE(r.output.find("Path/File access error in line"), std::string::npos) << r.output;
    EXPECT_EQ(r.errors, "vrenmess: \\VREN\\VREN-OUT.DAT (" + drive.path("VREN/VREN-OUT.DAT").string() +
                            "): Path/File access error\n");
    EXPECT_FALSE(drive.exists("VREN/VREN-OUT.DAT"));
}

// A kill at each step of a write leaves the old record or the whole new one,
// and the next run finishes or cleans up what it left.
TEST_F(FileSharing, AKillDuringAWriteLeavesOldOrNewAndTheNextRunCleansUp) {
    struct KillCase {
        const char* name;
        std::function<void(const TempDrive&)> arrange;
        std::optional<HostUser> user;
        std::vector<const char*> steps;
    };
    const auto hardLinks = [](const TempDrive& d) {
        d.makeDirectory("SHARED");
        for (const char* file : kRecordFiles) fs::create_hard_link(d.path(file), d.path("SHARED") / fs::path(file).filename());
    };
    const auto lockedFolder = [](const TempDrive& d) {
        own(d.path("VREN"), 0, 0, 0755);
        for (const char* file : kRecordFiles) own(d.path(file), kComposerUser, kComposerUser, 0644);
    };
    std::vector<KillCase> cases = {
        {"in place with a side record", [](const TempDrive&) {}, std::nullopt,
         {"journal-written", "space-made", "half-written", "record-written"}},
        {"hard links, in place with a side record", hardLinks, std::nullopt, {"journal-written", "record-written"}},
    };
    if (runningAsRoot()) {
        cases.push_back({"in place in a folder the user may not write", lockedFolder, kComposer,
                         {"space-made", "record-written"}});
    }
    for (const KillCase& k : cases) {
        for (const char* step : k.steps) {
            const std::string name = std::string(k.name) + ", killed at " + step;
            SetUp();
            k.arrange(drive);
            std::map<std::string, std::string> before;
            for (const char* file : kRecordFiles) before[file] = drive.read(file);
            const BinaryRun killed = run({.environment = {{"VREN_TEST_STOP_AT", step}}, .user = k.user});
            EXPECT_EQ(killed.status, 1009) << name << ": killed" << killed.output << killed.errors;
            // The first write of the run is the new player in the directory;
            // only a kill inside its bytes (and with a side record that the
            // next run replays) can leave it half written.
            const std::string config = drive.read("VREN/VREN-CFG.DAT");
            if (std::string(step) != "half-written") {
                EXPECT_TRUE(config == before["VREN/VREN-CFG.DAT"] || config == expected().at("VREN/VREN-CFG.DAT"))
                    << name << ": old or new";
            }
            EXPECT_EQ(drive.read("VREN/VREN-IN.DAT"), before["VREN/VREN-IN.DAT"]) << name;
            EXPECT_EQ(drive.read("VREN/VREN-OUT.DAT"), before["VREN/VREN-OUT.DAT"]) << name;

            // The next run starts from what the kill left: the directory holds
            // DAVE already (or has him added now), once either way.
            const BinaryRun next = run({.keys = kChooseAndSendKeys, .user = k.user});
            ASSERT_EQ(next.status, 0) << name << ": the next run\n" << next.output << next.errors;
            const std::string cfg = drive.read("VREN/VREN-CFG.DAT");
            EXPECT_TRUE(cfg == before["VREN/VREN-CFG.DAT"] || cfg == expected().at("VREN/VREN-CFG.DAT"))
                << name << ": the directory after the next run";
            EXPECT_EQ(drive.read("VREN/VREN-IN.DAT"), expected().at("VREN/VREN-IN.DAT")) << name;
            EXPECT_EQ(drive.read("VREN/VREN-OUT.DAT"), expected().at("VREN/VREN-OUT.DAT")) << name;
            EXPECT_EQ(dotFiles(drive.path("VREN")), std::vector<std::string>{}) << name << ": nothing left behind";
        }
    }
}

}  // namespace
}  // namespace vren::test
