// How a record write changes a file: the choice of way, the side record that
// finishes a write a kill cut off (only over the bytes it was written
// against), the record numbers' range, files only looked at, the leftovers
// of killed runs, and a write into a large sparse file that costs the
// record, not the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/files/files.h"
#include "platform/files/record_replace.h"
#include "platform/files/write_journal.h"
#include "platform/run_end.h"
#include "test_platform.h"

namespace vren::test {
namespace {

namespace fs = std::filesystem;

TEST(WriteJournal, OnlyAWholeJournalIsRead) {
    const JournalEntry entry{12,         345678, 1676 * 3, 1676 * 3, 1676 * 4, std::string("old \0bytes\x01", 11),
                             std::string("new \0bytes\xFF", 11)};
    const std::string bytes = encodeJournal(entry);
    const auto back = decodeJournal(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->device, 12u);
    EXPECT_EQ(back->inode, 345678u);
    EXPECT_EQ(back->offset, 1676u * 3);
    EXPECT_EQ(back->oldLength, 1676u * 3);
    EXPECT_EQ(back->newLength, 1676u * 4);
    EXPECT_EQ(back->oldBytes, entry.oldBytes);
    EXPECT_EQ(back->bytes, entry.bytes);

    struct Damage {
        const char* name;
        std::string bytes;
    };
    std::string flipped = bytes;
    flipped[45] ^= 1;
    const Damage damaged[] = {
        {"empty", ""},
        {"cut in its header", bytes.substr(0, 20)},
        {"cut in its bytes", bytes.substr(0, bytes.size() - 12)},
        {"without its checksum", bytes.substr(0, bytes.size() - 8)},
        {"a byte changed", flipped},
        {"another mark", "XRENJRN1" + bytes.substr(8)},
        {"longer than it says", bytes + "x"},
        {"the earlier layout", "VRENJRN1" + bytes.substr(8)},
    };
    for (const Damage& d : damaged) EXPECT_FALSE(decodeJournal(d.bytes)) << d.name;
}

// A journal is finished only over the bytes it was written against, or over
// part of the new ones (a write cut off); anything another program wrote
// since keeps the journal from touching the file.
TEST(WriteJournal, FitsOnlyTheBytesItWasWrittenAgainst) {
    // An added record 3 (offset 160) of a file of two records.
    const JournalEntry added{7, 99, 160, 160, 240, std::string(80, '\0'), std::string(80, 'n')};
    host::FileStatus file;
    file.device = 7;
    file.fileNumber = 99;
    const auto sized = [&](std::uint64_t size) {
        host::FileStatus st = file;
        st.size = size;
        return st;
    };
    struct FitCase {
        const char* name;
        host::FileStatus st;
        std::string now;
        bool fits;
    };
    const FitCase cases[] = {
        {"nothing written yet", sized(160), "", true},
        {"the space made", sized(240), std::string(80, '\0'), true},
        {"half written", sized(240), std::string(40, 'n') + std::string(40, '\0'), true},
        {"whole", sized(240), std::string(80, 'n'), true},
        {"another program's record appended", sized(240), std::string(80, 'o'), false},
        {"two records appended since", sized(320), std::string(80, 'n'), false},
        {"shortened since", sized(80), "", false},
        {"another file", [&] { auto st = sized(160); st.fileNumber = 100; return st; }(), "", false},
    };
    for (const FitCase& k : cases) EXPECT_EQ(journalFits(added, k.st, k.now), k.fits) << k.name;

    // Record 1 of three, written over: a byte that is neither old nor new.
    const JournalEntry over{7, 99, 0, 240, 240, std::string(80, 'a'), std::string(80, 'n')};
    std::string mixed = std::string(40, 'n') + std::string(40, 'a');
    EXPECT_TRUE(journalFits(over, sized(240), mixed));
    mixed[60] = 'x';
    EXPECT_FALSE(journalFits(over, sized(240), mixed)) << "written in place by another program";
}

class RecordWrite : public ::testing::Test {
protected:
    void SetUp() override { drive.makeDirectory("VREN"); }
    struct stat statOf(std::string_view file) {
        struct stat st {};
        ::stat(drive.path(file).c_str(), &st);
        return st;
    }
    // The side record a write of `bytes` at `offset` leaves when killed
    // before it changed the file.
    void leaveJournal(std::string_view file, std::uint64_t offset, std::string bytes) {
        const struct stat st = statOf(file);
        const std::string content = drive.read(file);
        std::string old = offset < content.size() ? content.substr(offset, bytes.size()) : "";
        old.resize(bytes.size(), '\0');
        const auto size = static_cast<std::uint64_t>(st.st_size);
        drive.write(std::string("VREN/.") + fs::path(file).filename().string() + ".vren-journal",
                    encodeJournal({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                                   offset, size, std::max(size, offset + bytes.size()), std::move(old),
                                   std::move(bytes)}));
    }
    TempDrive drive;
    Files files{drive.root(), drive.root()};
};

// A peer that holds the file open, or waits for its lock, keeps a file with
// a name: every write, a whole file's included, goes into the same file.
TEST_F(RecordWrite, EveryWriteGoesIntoTheFileAPeerHoldsOpen) {
    drive.write("VREN/CFG.DAT", std::string(160, 'a'));
    const int peer = ::open(drive.path("VREN/CFG.DAT").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(peer, 0);
    const ino_t before = statOf("VREN/CFG.DAT").st_ino;
    {
        RecordFile f(files, "\\VREN\\CFG.DAT", 80);
        f.replace(2, std::string(80, 'n'));
        f.replace(3, std::string(80, 'm'));
        f.replaceAll(std::string(80, 'w') + std::string(80, 'x'));
    }
    std::string seen(200, '\0');
    seen.resize(static_cast<std::size_t>(::pread(peer, seen.data(), seen.size(), 0)));
    ::close(peer);
    EXPECT_EQ(seen, std::string(80, 'w') + std::string(80, 'x'));
    EXPECT_EQ(statOf("VREN/CFG.DAT").st_ino, before);
    EXPECT_FALSE(drive.exists("VREN/.CFG.DAT.vren-journal"));
}

TEST_F(RecordWrite, TheNextOpenerFinishesAWriteAKillCutOff) {
    drive.write("VREN/CFG.DAT", std::string(240, 'a'));
    leaveJournal("VREN/CFG.DAT", 80, std::string(80, 'n'));
    { RecordFile f(files, "\\VREN\\CFG.DAT", 80); }
    EXPECT_EQ(drive.read("VREN/CFG.DAT"), std::string(80, 'a') + std::string(80, 'n') + std::string(80, 'a'));
    EXPECT_FALSE(drive.exists("VREN/.CFG.DAT.vren-journal"));
}

TEST_F(RecordWrite, AJournalOfAnotherFileOrADamagedOneIsDropped) {
    drive.write("VREN/CFG.DAT", std::string(160, 'a'));
    leaveJournal("VREN/CFG.DAT", 0, std::string(80, 'n'));
    // The game system made the file anew since: a new file (made while the
    // old one still exists, so with another inode) renamed over it.
    drive.write("VREN/NEW.DAT", std::string(160, 'b'));
    fs::rename(drive.path("VREN/NEW.DAT"), drive.path("VREN/CFG.DAT"));
    { RecordFile f(files, "\\VREN\\CFG.DAT", 80); }
    EXPECT_EQ(drive.read("VREN/CFG.DAT"), std::string(160, 'b'));
    EXPECT_FALSE(drive.exists("VREN/.CFG.DAT.vren-journal"));

    // Another program wrote the range in place since the journal was left.
    leaveJournal("VREN/CFG.DAT", 80, std::string(80, 'n'));
    drive.write("VREN/CFG.DAT", std::string(80, 'b') + std::string(80, 'o'));
    { RecordFile f(files, "\\VREN\\CFG.DAT", 80); }
    EXPECT_EQ(drive.read("VREN/CFG.DAT"), std::string(80, 'b') + std::string(80, 'o'));
    EXPECT_FALSE(drive.exists("VREN/.CFG.DAT.vren-journal"));

    drive.write("VREN/.CFG.DAT.vren-journal", "VRENJRN1 cut off");
    { RecordFile f(files, "\\VREN\\CFG.DAT", 80); }
    EXPECT_EQ(drive.read("VREN/CFG.DAT"), std::string(80, 'b') + std::string(80, 'o'));
    EXPECT_FALSE(drive.exists("VREN/.CFG.DAT.vren-journal"));
}

// Record numbers and counts run in 64 bits up to the highest record number;
// past it, or below 1, "Bad record number" before any byte is written.
TEST_F(RecordWrite, RecordNumbersStopAtTheHighestWithoutWrapping) {
    drive.write("VREN/CFG.DAT", std::string(80, 'a'));
    RecordFile f(files, "\\VREN\\CFG.DAT", 80);
    constexpr std::int64_t kHighest = RecordFile::kHighestRecordNumber;
    EXPECT_EQ(f.read(kHighest), std::string(80, '\0')) << "far past the end, no wrap to record 1";
    EXPECT_NO_THROW(f.expectRecords(kHighest));
    const auto textOf = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const FailureStop& stop) {
            return stop.text;
        }
        return std::string("no stop");
    };
    for (const std::int64_t n : {std::int64_t{0}, std::int64_t{-1}, kHighest + 1, (std::int64_t{1} << 32) + 2}) {
        EXPECT_EQ(textOf([&] { f.replace(n, std::string(80, 'n')); }), "Bad record number") << n;
        EXPECT_EQ(textOf([&] { f.read(n); }), "Bad record number") << n;
    }
    EXPECT_EQ(textOf([&] { f.expectRecords(kHighest + 1); }), "Bad record number");
    EXPECT_EQ(drive.read("VREN/CFG.DAT"), std::string(80, 'a'));
}

// A file opened only to look at it: nothing is made, finished or dropped.
TEST_F(RecordWrite, LookingChangesNothing) {
    {
        RecordFile missing(files, "\\VREN\\NONE.DAT", 80, RecordFile::Access::toLook);
        EXPECT_EQ(missing.length(), 0);
        EXPECT_EQ(missing.read(1), std::string(80, '\0'));
        EXPECT_TRUE(missing.readOnly());
    }
    EXPECT_FALSE(drive.exists("VREN/NONE.DAT"));

    drive.write("VREN/CFG.DAT", std::string(160, 'a'));
    leaveJournal("VREN/CFG.DAT", 80, std::string(80, 'n'));
    const std::string journal = drive.read("VREN/.CFG.DAT.vren-journal");
    EXPECT_EQ(files.pendingWrite("\\VREN\\CFG.DAT"), Files::PendingWrite::finished);
    {
        RecordFile looked(files, "\\VREN\\CFG.DAT", 80, RecordFile::Access::toLook);
        EXPECT_EQ(looked.read(2), std::string(80, 'a'));
    }
    EXPECT_EQ(drive.read("VREN/CFG.DAT"), std::string(160, 'a'));
    EXPECT_EQ(drive.read("VREN/.CFG.DAT.vren-journal"), journal);
    drive.write("VREN/CFG.DAT", std::string(240, 'b'));
    EXPECT_EQ(files.pendingWrite("\\VREN\\CFG.DAT"), Files::PendingWrite::dropped);
    EXPECT_EQ(files.pendingWrite("\\VREN\\NONE.DAT"), Files::PendingWrite::none);
    EXPECT_EQ(drive.read("VREN/.CFG.DAT.vren-journal"), journal);
}

TEST_F(RecordWrite, LeftoverTemporaryFilesGoUnlessTheirFileIsHeld) {
    drive.write("VREN/OUT.DAT", "old");
    drive.write("VREN/IN.DAT", "in");
    drive.write("VREN/.OUT.DAT.vren-a1B2c3", "left by a killed run");
    drive.write("VREN/.OUT.DAT.Q7w2E9", "left by an earlier version");
    drive.write("VREN/.IN.DAT.vren-x9Y8z7", "another run at work");
    drive.write("VREN/.profile", "not ours");
    drive.write("VREN/NOTES", "a sysop's file");
    drive.write("VREN/.NOTES.backup", "not ours either");
    const int other = ::open(drive.path("VREN/IN.DAT").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    {
        RecordFile f(files, "\\VREN\\OUT.DAT", 3);
        f.replace(1, "new");
    }
    ::close(other);
    EXPECT_EQ(drive.read("VREN/OUT.DAT"), "new");
    EXPECT_FALSE(drive.exists("VREN/.OUT.DAT.vren-a1B2c3"));
    EXPECT_FALSE(drive.exists("VREN/.OUT.DAT.Q7w2E9"));
    EXPECT_TRUE(drive.exists("VREN/.IN.DAT.vren-x9Y8z7")) << "the file it belongs to is held";
    EXPECT_TRUE(drive.exists("VREN/.profile"));
    EXPECT_TRUE(drive.exists("VREN/.NOTES.backup"));
}

// A write into a large sparse file changes its record and allocates no more
// than the record's blocks; the holes stay holes.
TEST_F(RecordWrite, ALargeSparseFileCostsOnlyTheRecord) {
    constexpr std::uint64_t kSize = 400ull << 20;
    drive.write("VREN/CFG.DAT", std::string(80, 'a'));
    fs::resize_file(drive.path("VREN/CFG.DAT"), kSize);
    const auto blocksBefore = statOf("VREN/CFG.DAT").st_blocks;
    {
        RecordFile f(files, "\\VREN\\CFG.DAT", 80);
        f.replace(static_cast<int>(kSize / 80) + 1, std::string(80, 'n'));  // appended
        f.replace(2, std::string(80, 'm'));
        EXPECT_EQ(f.length(), static_cast<std::int64_t>(kSize + 80));
        EXPECT_EQ(f.read(static_cast<int>(kSize / 80) + 1), std::string(80, 'n'));
        EXPECT_EQ(f.read(2), std::string(80, 'm'));
        EXPECT_EQ(f.read(1), std::string(80, 'a'));
        EXPECT_EQ(f.read(1000), std::string(80, '\0'));
    }
    EXPECT_LT(statOf("VREN/CFG.DAT").st_blocks - blocksBefore, 64) << "a few blocks, not the file";
    EXPECT_EQ(fs::hard_link_count(drive.path("VREN/CFG.DAT")), 1u);
    EXPECT_FALSE(drive.exists("VREN/.CFG.DAT.vren-journal"));
}

}  // namespace
}  // namespace vren::test
