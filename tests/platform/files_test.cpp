/*
 * Tests the layer that turns DOS names into host paths inside one drive folder and reads and
 * writes records and image files there. A test lays out its files through `drive`, reaches them by
 * DOS name through `files`, and then looks at the raw bytes through `drive` again. Where a
 * RecordFile stands in a block of its own, the block ends its life before the file is looked at
 * from outside or opened anew. Failures are told apart by their text, which expectFailure catches.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include "image_fixtures.h"
#include "platform/files/files.h"
#include "platform/files/image_file.h"
#include "platform/picture/image_array.h"
#include "test_helpers.h"
#include "test_platform.h"

namespace vren::test {
namespace {

class FilesTest : public ::testing::Test {
protected:
    TempDrive drive;
    // Declared after `drive`, whose root it is built from. The current directory is WORK, which
    // exists only in tests that make it.
    Files files{drive.root(), drive.root() / "WORK"};
};

struct PathCase {
    const char* name;
    const char* dosPath;
    const char* expected;  // relative to the drive root
};

TEST_F(FilesTest, DosPathsResolveInsideTheDriveWithoutRegardToCase) {
    drive.write("vren/vren-in.dat", "x");
    // Differs from the next file only in case, so the drive needs a host file system that keeps
    // the two apart.
    drive.write("vren/Exact.DAT", "x");
    drive.write("vren/EXACT.DAT", "x");
    drive.write("WORK/gfx/composer.001", "x");
    // A part found on disk takes the disk's spelling, and a missing one keeps the caller's:
    // \VREN\New-File.DAT becomes vren/New-File.DAT. A ".." at the root has no effect, so
    // \..\..\VREN is just VREN.
    const PathCase cases[] = {
        {"backslashes from the root", "\\VREN\\VREN-IN.DAT", "vren/vren-in.dat"},
        {"forward slashes", "/VREN/VREN-IN.DAT", "vren/vren-in.dat"},
        {"a drive letter starts at the root", "C:\\VREN\\VREN-IN.DAT", "vren/vren-in.dat"},
        {"an exact match wins", "\\VREN\\EXACT.DAT", "vren/EXACT.DAT"},
        {"relative to the current directory", "GFX\\COMPOSER.001", "WORK/gfx/composer.001"},
        {"a missing file keeps its spelling", "\\VREN\\New-File.DAT", "vren/New-File.DAT"},
        {"a missing directory keeps its spelling", "\\NOPE\\X.DAT", "NOPE/X.DAT"},
        {"double separators", "\\\\VREN\\\\VREN-IN.DAT", "vren/vren-in.dat"},
        {"'..' never leaves the drive", "\\..\\..\\VREN\\VREN-IN.DAT", "vren/vren-in.dat"},
        {"'..' inside the drive", "\\WORK\\..\\VREN\\VREN-IN.DAT", "vren/vren-in.dat"},
    };
    for (const PathCase& k : cases) {
        EXPECT_EQ(files.resolve(k.dosPath), drive.root() / k.expected) << k.name;
    }
}

// A name not found is looked for again: the run or another program may
// have created it since, in any case.
TEST_F(FilesTest, AMissingNameIsLookedForAgain) {
    drive.makeDirectory("vren");
    // The folder is found but the file is not, so the name keeps its capitals. If this miss were
    // remembered, the second lookup would still give NEW.DAT.
    EXPECT_EQ(files.resolve("\\VREN\\NEW.DAT"), drive.root() / "vren/NEW.DAT");
    drive.write("vren/new.dat", "x");
    EXPECT_EQ(files.resolve("\\VREN\\NEW.DAT"), drive.root() / "vren/new.dat");
}

// The real paths the file layer asks for are those of weakly_canonical (a
// folder) and canonical (a file), links followed, found a component at a time.
TEST_F(FilesTest, RealPathsFollowLinksAsTheStandardLibraryDoes) {
    drive.write("real/folder/file.dat", "x");
    const std::filesystem::path root = drive.root();
    std::filesystem::create_directory_symlink(root / "real", root / "linked");
    std::filesystem::create_symlink(root / "real/folder/file.dat", root / "real/link.dat");
    // In "linked/missing/deeper" only the first part exists: the link is followed and the missing
    // rest is added unchanged. The last entry is a link to a file, which has to be followed as
    // well.
    for (const char* folder : {"real/folder", "linked/folder", "linked/folder/", "linked//folder", "linked/missing/deeper",
                               "linked/../real", "real/link.dat"}) {
        // The expected path comes from the standard library, because the temporary root may itself
        // lie behind a link.
        EXPECT_EQ(files.realFolder(root / folder), std::filesystem::weakly_canonical(root / folder)) << folder;
    }
    for (const char* file : {"real/folder/file.dat", "linked/folder/file.dat", "real/link.dat", "linked/link.dat"}) {
        std::error_code ec;
        EXPECT_EQ(files.realPath(root / file, ec), std::filesystem::canonical(root / file)) << file;
        EXPECT_FALSE(ec) << file;
    }
    std::error_code ec;
    // The path returned for a missing file is of no interest here; the failure has to come through
    // the error code.
    files.realPath(root / "linked/folder/missing.dat", ec);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

struct PlaceCase {
    const char* name;
    std::filesystem::path workingDirectory;  // relative to the drive root; "<outside>" for its parent
    const char* dosPath;
    const char* dos;       // the name from the root that a failure shows
    const char* expected;  // relative to the drive root
};

// Relative names start from the working directory's place in the drive, or
// from the root when it lies outside; ".." never climbs above the root.
TEST_F(FilesTest, RelativeNamesStayInsideTheDrive) {
    drive.makeDirectory("WORK/DEEP");
    // From WORK, "..\..\..\OTHER\X" reaches the root with its first "..", the other two stay
    // there, and the result is \OTHER\X. From outside the drive the start is the root itself, so a
    // leading ".." is dropped at once.
    const PlaceCase cases[] = {
        {"inside", "WORK", "GFX\\X", "\\WORK\\GFX\\X", "WORK/GFX/X"},
        {"up one", "WORK/DEEP", "..\\X", "\\WORK\\X", "WORK/X"},
        {"up past the root", "WORK", "..\\..\\..\\OTHER\\X", "\\OTHER\\X", "OTHER/X"},
        {"from the root, up past it", "WORK", "\\..\\X", "\\X", "X"},
        {"outside the drive", "<outside>", "GFX\\X", "\\GFX\\X", "GFX/X"},
        {"outside, up", "<outside>", "..\\ETC\\X", "\\ETC\\X", "ETC/X"},
        {"the root itself", "", "..", "\\", ""},
    };
    for (const PlaceCase& k : cases) {
        const auto cwd = k.workingDirectory == "<outside>" ? drive.root().parent_path() : drive.root() / k.workingDirectory;
        // A Files object of its own for each row, since the working directory is given at
        // construction.
        const Files placed(drive.root(), cwd);
        const FileName name = placed.locate(k.dosPath);
        EXPECT_EQ(name.dos, k.dos) << k.name;
        // Joining an empty name would add a trailing separator, and that path does not compare
        // equal to the root.
        EXPECT_EQ(name.host, *k.expected ? drive.root() / k.expected : drive.root()) << k.name;
    }
}

TEST_F(FilesTest, NamesTheHostCannotHoldAreBadFileNames) {
    for (const char* bad : {"\\VREN\\A*B", "\\VREN\\WHAT?", "\\VREN\\A\x01", "\\VREN\\A|B"}) {
        // The name alone is refused: this drive has no VREN folder, yet the failure is not "Path
        // not found".
        EXPECT_EQ(expectFailure([&] { files.resolve(bad); }).text, "Bad file name") << bad;
    }
}

TEST_F(FilesTest, OpeningCreatesAMissingFileEmptyButNotItsDirectory) {
    drive.makeDirectory("VREN");
    {
        RecordFile f(files, "\\VREN\\VREN-OUT.DAT", 1676);
        // The length counts bytes, not records, so a new file has 0 whatever its record length.
        EXPECT_EQ(f.length(), 0);
    }
    EXPECT_TRUE(drive.exists("VREN/VREN-OUT.DAT"));
    EXPECT_EQ(expectFailure([&] { RecordFile f(files, "\\NOPE\\VREN-OUT.DAT", 80); }).text, "Path not found");
}

TEST_F(FilesTest, ShortReadsAreFilledWithZeroBytes) {
    drive.write("VREN/VREN-CFG.DAT", std::string(80, 'a') + "bcd");
    RecordFile f(files, "\\VREN\\VREN-CFG.DAT", 80);
    EXPECT_EQ(f.length(), 83);
    EXPECT_EQ(f.read(1), std::string(80, 'a'));
    // Record 2 starts at byte 80 and finds 3 of its 80 bytes, so 77 zero bytes follow. Record 7
    // would start at byte 480, past the end, and is all zeros without an error.
    EXPECT_EQ(f.read(2), "bcd" + std::string(77, '\0'));
    EXPECT_EQ(f.read(7), std::string(80, '\0'));
    // Records count from 1, so 0 is no record.
    EXPECT_EQ(expectFailure([&] { f.read(0); }).text, "Bad record number");
}

TEST_F(FilesTest, WritesChangeOnlyTheirOwnBytesAndNeverShorten) {
    drive.write("VREN/OUT.DAT", std::string(2000, 'z'));
    {
        RecordFile f(files, "\\VREN\\OUT.DAT", 1676);
        // Shorter than the record: only 1526 bytes change. The rest of the record and what follows
        // it, 2000 - 1526 = 474 bytes, stay.
        f.write(1, std::string(1526, 'm'));
    }
    EXPECT_EQ(drive.read("VREN/OUT.DAT"), std::string(1526, 'm') + std::string(474, 'z'));
    {
        // The record length belongs to the opening and not to the file, so the same file can be
        // opened again with records of 10.
        RecordFile f(files, "\\VREN\\OUT.DAT", 10);
        // Record 300 starts at 299 x 10 = 2990 and its four bytes end at 2994. The file ended at
        // 2000, which leaves a gap of 990 bytes.
        f.write(300, "tail");  // beyond the end: the gap reads as zero bytes
    }
    const std::string content = drive.read("VREN/OUT.DAT");
    EXPECT_EQ(content.size(), 2994u);
    EXPECT_EQ(content.substr(2000, 990), std::string(990, '\0'));
    EXPECT_EQ(content.substr(2990), "tail");
}

TEST_F(FilesTest, ReplaceKeepsEveryOtherByteAndLeavesNoTemporaryFile) {
    // "after" lies behind the first record, so it shows whether replacing one record also carries
    // over what follows it.
    drive.write("VREN/OUT.DAT", std::string(1676, 'o') + "after");
    {
        RecordFile f(files, "\\VREN\\OUT.DAT", 1676);
        f.replace(1, std::string(1526, 'n'));
        // The new text ends at byte 1526, so ten bytes from 1520 are six new and four old. The
        // read goes through the same RecordFile, which has to see the new content without being
        // opened again.
        EXPECT_EQ(f.read(1).substr(1520, 10), "nnnnnnoooo");
    }
    EXPECT_EQ(drive.read("VREN/OUT.DAT"), std::string(1526, 'n') + std::string(150, 'o') + "after");
    int entries = 0;
    // A temporary file left behind would be counted as a second entry.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(drive.path("VREN"))) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(FilesTest, AFileWithoutWriteBitsReadsButRefusesWrites) {
    drive.write("VREN/OUT.DAT", "old");
    std::filesystem::permissions(drive.path("VREN/OUT.DAT"), std::filesystem::perms::owner_read);
    // Opening succeeds without the right to write; only write and replace fail later.
    RecordFile f(files, "\\VREN\\OUT.DAT", 3);
    EXPECT_EQ(f.read(1), "old");
    EXPECT_EQ(expectFailure([&] { f.write(1, "new"); }).text, "Path/File access error");
    // Swapping in a new file by rename would need only the folder's permission, so replace has to
    // respect the file's own bits.
    EXPECT_EQ(expectFailure([&] { f.replace(1, "new"); }).text, "Path/File access error");
    EXPECT_EQ(drive.read("VREN/OUT.DAT"), "old");
}

TEST_F(FilesTest, AFileHeldByAnotherProgramIsPermissionDenied) {
    const ShortLockPatience shortWait;
    drive.write("VREN/OUT.DAT", "old");
    const int other = ::open(drive.path("VREN/OUT.DAT").c_str(), O_RDWR);
    // A flock belongs to the opening and not to the process, so this second descriptor gets in the
    // way just as another program would. LOCK_NB makes the call fail at once if the lock cannot be
    // had.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(expectFailure([&] { RecordFile f(files, "\\VREN\\OUT.DAT", 3); }).text, "Permission denied");
    ::close(other);
    RecordFile f(files, "\\VREN\\OUT.DAT", 3);  // free again
    EXPECT_EQ(f.read(1), "old");
}

TEST_F(FilesTest, OneFileSlot) {
    drive.makeDirectory("VREN");
    RecordFile first(files, "\\VREN\\A.DAT", 1);
    // Closes the file while `first` still exists. The object stays, but its next read finds no
    // open file.
    files.closeAllFiles();
    EXPECT_EQ(expectFailure([&] { first.read(1); }).text, "Bad file number");
}

struct BrokenImage {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* failure;
};

TEST_F(FilesTest, BrokenImageFilesAreRefused) {
    // The sound file the broken ones are made from: each of the first three differs from it in one
    // respect, so each refusal has one cause.
    const auto good = imageFile(patternPicture(16, 4));  // 4 + 32 data bytes
    auto wrongMarker = good;
    wrongMarker[0] = 0xFE;
    const std::vector<std::uint8_t> shortHeader(good.begin(), good.begin() + 6);
    const std::vector<std::uint8_t> shortData(good.begin(), good.end() - 1);
    // Twenty words hold 40 bytes, so 41 is the smallest size that does not fit.
    const auto tooLarge = imageFileBytes(std::vector<std::uint8_t>(41, 1));  // for a 20-word array
    const BrokenImage cases[] = {
        {"wrong marker", wrongMarker, "Bad file mode"},
        {"short header", shortHeader, "Bad file mode"},
        {"one byte short of its length", shortData, "Bad file mode"},
        {"larger than the array", tooLarge, "Bad file mode"},
        {"empty file", {}, "Bad file mode"},
    };
    for (const BrokenImage& k : cases) {
        drive.write("GFX/IMG.FCE", k.bytes);
        ImageArray a(20);
        // A mark in the first byte: a load that copied first and checked afterwards would
        // overwrite it before failing.
        a.bytes()[0] = 0x5A;
        EXPECT_EQ(expectFailure([&] { files.loadImageFile("\\GFX\\IMG.FCE", a.bytes()); }).text, k.failure) << k.name;
        EXPECT_EQ(a.bytes()[0], 0x5A) << k.name << ": the array is not written";
    }
}

TEST_F(FilesTest, MissingImageFilesAndDirectories) {
    drive.makeDirectory("GFX");
    ImageArray a(20);
    EXPECT_EQ(expectFailure([&] { files.loadImageFile("\\GFX\\NONE.FCE", a.bytes()); }).text, "File not found");
    // A missing folder gives a different text from a missing file in a folder that exists.
    EXPECT_EQ(expectFailure([&] { files.loadImageFile("\\NODIR\\NONE.FCE", a.bytes()); }).text, "Path not found");
}

TEST_F(FilesTest, LoadingChangesOnlyTheFirstLengthBytesAndIgnoresExtraBytes) {
    auto file = imageFileBytes(std::vector<std::uint8_t>(6800, 0x11));
    // Three bytes past the stated length. Were they copied, fewer 0x77 bytes would be left than
    // the count below expects.
    file.insert(file.end(), {0x22, 0x22, 0x22});
    drive.write("VREN/CHARS.SET", file);
    ImageArray a(10000);
    std::fill(a.bytes().begin(), a.bytes().end(), 0x77);
    files.loadImageFile("\\VREN\\CHARS.SET", a.bytes());
    EXPECT_EQ(std::count(a.bytes().begin(), a.bytes().end(), 0x11), 6800);
    // The array has 10000 words, which is 20000 bytes; less the 6800 loaded, 13200 must be
    // untouched.
    EXPECT_EQ(std::count(a.bytes().begin(), a.bytes().end(), 0x77), 13200);
}

}  // namespace
}  // namespace vren::test
