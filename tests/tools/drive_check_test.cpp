// The drive check on copies of the sample drive: each planted fault is found,
// with its DOS path, its host path and the failure a run would stop with, and
// a drive without faults gives no problem.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "core/handover_record.h"
#include "drive_check.h"
#include "exchange/outgoing_message.h"
#include "image_fixtures.h"
#include "platform/files/files.h"
#include "platform/files/write_journal.h"
#include "run_binary.h"

namespace vren::records {
namespace {

using test::TempDrive;

const std::filesystem::path kSample = SAMPLE_DRIVE;
// The hand-over record of a new game, kept beside the sample drive and not on it; useNewGame
// copies it in.
const std::filesystem::path kNewGame = kSample.parent_path() / "sample-drive-scenarios/newgame/VREN-IN.DAT";

// One problem a case expects. The DOS path must match in full and the failure only at its start,
// so a case need not spell out details that follow.
struct Expected {
    std::string dosPath;
    std::string failure;   // what the problem's failure starts with
    std::string hostPath;  // below the drive's root; empty: not compared
    // Gives found and expected problems the same order before they are compared pair by pair, so
    // the order in which the check reports them does not matter.
    bool operator<(const Expected& o) const { return dosPath + failure < o.dosPath + o.failure; }
};

// Something a planting keeps alive while the check runs (a lock).
using Holding = std::shared_ptr<void>;
using Plant = std::function<Holding(const TempDrive&)>;

// For plantings that leave nothing to hold. Most cases return it behind a comma operator, which
// lets one return statement do the planting and still give a Holding.
Holding none() { return nullptr; }

// Replaces the file with a well-formed picture of the given size, so that a case built on it tests
// the size alone and not the file format.
void writeImage(const TempDrive& d, const char* file, int width, int height) {
    d.write(file, test::imageFile(test::patternPicture(width, height)));
}

// Sets a 16-bit word of the font file: `word` 0 is the width of glyph `slot`.
void setGlyphWord(const TempDrive& d, int slot, int word, int value) {
    std::string font = d.read("VREN/CHARS.SET");
    // The glyph slots follow a 7-byte header, take 100 bytes each and count from 1, while words
    // count from 0. Word 0 of slot 27 is at 7 + 100 * 26 = 2607, and word 1 of slot 1 is at 7 + 0
    // + 2 = 9.
    const std::size_t at = 7 + 100 * static_cast<std::size_t>(slot - 1) + 2 * static_cast<std::size_t>(word);
    // The low byte comes first: a value of 30 is stored as the bytes 30 and 0. Only this word
    // changes, so the glyph's pixel data no longer agrees with its size.
    font[at] = static_cast<char>(value & 0xFF);
    font[at + 1] = static_cast<char>(value >> 8);
    d.write("VREN/CHARS.SET", font);
}

// Rewrites the configuration file, record by record: `change` returns the
// new 80 bytes, or "" to leave the record out.
void editConfig(const TempDrive& d, const std::function<std::string(const std::string&)>& change) {
    const std::string old = d.read("VREN/VREN-CFG.DAT");
    std::string bytes;
    // A record left out makes those after it move up, so the file gets 80 bytes shorter and has no
    // gap. The callback may look at r[0] without a test, since the loop stops before it could pass
    // an empty piece.
    for (std::size_t at = 0; at < old.size(); at += 80) bytes += change(old.substr(at, 80));
    d.write("VREN/VREN-CFG.DAT", bytes);
}

// Changes the text of the message and keeps the other fields of the record. The cases use it with
// colons alone: 499 of them separate 500 fields and 500 separate 501, and both texts must pass
// without a problem.
void setMessageText(const TempDrive& d, const std::string& text) {
    HandoverRecord record;
    // The bytes have to be loaded before set is called, since set changes one field within them.
    record.bytes = d.read("VREN/VREN-IN.DAT");
    record.set(HandoverRecord::kMessageText, text);
    d.write("VREN/VREN-IN.DAT", record.bytes);
}

void useNewGame(const TempDrive& d) {
    // The sample drive already has a hand-over record, and without overwrite_existing copy_file
    // would fail on it.
    std::filesystem::copy_file(kNewGame, d.path("VREN/VREN-IN.DAT"), std::filesystem::copy_options::overwrite_existing);
}

void makeReadOnly(const TempDrive& d, const char* file) {
    using std::filesystem::perms;
    // Takes away the three write permissions and leaves the others, so the file can still be read
    // and only opening it for writing is refused.
    std::filesystem::permissions(d.path(file), perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
}

// The outgoing file held open, and so locked, by another program.
Holding holdOutgoing(const TempDrive& d) {
    // The file must be there before Held opens it; writing it first also keeps this write clear of
    // the lock.
    d.write("VREN/VREN-OUT.DAT", std::string(1526, ' '));
    struct Held {
        // The order of the members matters: file is opened through files, so files has to be built
        // first and destroyed last, which the order of declaration ensures.
        explicit Held(const TempDrive& d) : files(d.root()), file(files, OutgoingRecord::kPath, 1676) {}
        Files files;
        RecordFile file;
    };
    // The shared_ptr<void> remembers how to destroy a Held, so the file is closed when the caller
    // drops the Holding, although the caller never sees the type.
    return std::make_shared<Held>(d);
}

// What a kill just after the side record of a write over record 1 of the
// configuration file leaves: the file as it was, the side record beside it.
Holding leaveFittingJournal(const TempDrive& d) {
    // The side record names its file by device and inode, so these must come from this very copy;
    // numbers from the original sample file would not fit it.
    struct stat st {};
    ::stat(d.path("VREN/VREN-CFG.DAT").c_str(), &st);
    const std::string config = d.read("VREN/VREN-CFG.DAT");
    const auto size = static_cast<std::uint64_t>(config.size());
    // For the side record to fit, the old bytes in it must be those still in the file: the first
    // 80, at offset 0. The new bytes are a record of kind R, which the check must leave unwritten,
    // as the comparison of the drive's contents shows.
    d.write("VREN/.VREN-CFG.DAT.vren-journal",
            encodeJournal({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), 0, size,
                           size, config.substr(0, 80), configRecordBytes('R', "NNEW NAME")}));
    return none();
}

// Every file below the root with its bytes: what the check must not change.
std::map<std::string, std::string> contents(const TempDrive& d) {
    // The map is keyed by the path below the root, so two maps are equal only if no file was
    // added, removed, renamed or rewritten.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(d.root())) {
        const std::string name = std::filesystem::relative(entry.path(), d.root()).string();
        // Directories are entered too, so an empty one that appears or goes is noticed. A link to
        // a missing file is not a regular file either and gets the same mark, which avoids reading
        // through it.
        files[name] = entry.is_regular_file() ? d.read(name) : "(directory)";
    }
    return files;
}

const char* kFont = "\\VREN\\CHARS.SET";
const char* kConfig = "\\VREN\\VREN-CFG.DAT";
const char* kHandover = "\\VREN\\VREN-IN.DAT";
const char* kOutgoing = "\\VREN\\VREN-OUT.DAT";

// Each case plants its change on a fresh copy, and the check must report exactly the listed
// problems, no more and no fewer. Cases with an empty list matter as much as the others: they hold
// the limits from the accepted side. A writer's face 540 wide passes, for example, and one 541
// wide does not.
TEST(DriveCheck, FindsEveryPlantedFault) {
    const struct {
        const char* name;
        Plant plant;
        std::vector<Expected> problems;
    } cases[] = {
        {"the sample drive as it is built", [](auto&) { return none(); }, {}},
        {"directories in small letters, found as the composer finds them",
         [](auto& d) {
             // Only the host names change; the DOS paths that the check looks up stay in capitals.
             // A lookup that minded the case of letters would report the bands and faces as
             // missing.
             std::filesystem::rename(d.path("GFX"), d.path("gfx"));
             return std::filesystem::rename(d.path("VREN/FACES"), d.path("VREN/faces")), none();
         },
         {}},
        {"a face linked to a file that is gone",
         [](auto& d) {
             // The real face has to go first, as a link cannot be made over an existing name. Its
             // target is never created, so a directory listing still shows the face while opening
             // it fails.
             std::filesystem::remove(d.path("VREN/FACES/VIKTOR.FCE"));
             return std::filesystem::create_symlink(d.path("gone.FCE"), d.path("VREN/FACES/VIKTOR.FCE")), none();
         },
         {{"\\VREN\\FACES\\VIKTOR.FCE", "File not found", "VREN/FACES/VIKTOR.FCE"}}},
        {"no backdrop directory",
         [](auto& d) { return std::filesystem::remove_all(d.path("GFX")), none(); },
         {{"\\GFX\\", "Path not found", "GFX"}}},
        {"a band missing",
         [](auto& d) { return std::filesystem::remove(d.path("GFX/COMPOSER.003")), none(); },
         {{"\\GFX\\COMPOSER.003", "File not found", "GFX/COMPOSER.003"}}},
        {"a band without the image-file mark",
         [](auto& d) {
             std::string band = d.read("GFX/COMPOSER.002");
             // An image file starts with the byte 0xFD; any other value there makes it a file of
             // the wrong kind, whatever its length.
             band[0] = '\xFE';
             return d.write("GFX/COMPOSER.002", band), none();
         },
         {{"\\GFX\\COMPOSER.002", "Bad file mode", "GFX/COMPOSER.002"}}},
        {"a band shorter than its header says",
         [](auto& d) {
             // The header is left as it was, so it promises one byte more than the file now holds.
             // This is the smallest shortfall there can be.
             const std::string band = d.read("GFX/COMPOSER.001");
             return d.write("GFX/COMPOSER.001", band.substr(0, band.size() - 1)), none();
         },
         {{"\\GFX\\COMPOSER.001", "Bad file mode"}}},
        {"the last band too tall for its place",
         [](auto& d) { return writeImage(d, "GFX/COMPOSER.004", 640, 80), none(); },
         {{"\\GFX\\COMPOSER.004", "Illegal function call"}}},
        {"a band wider than the screen",
         [](auto& d) { return writeImage(d, "GFX/COMPOSER.001", 641, 91), none(); },
         {{"\\GFX\\COMPOSER.001", "Illegal function call"}}},
        {"no font", [](auto& d) { return std::filesystem::remove(d.path("VREN/CHARS.SET")), none(); },
         {{kFont, "File not found", "VREN/CHARS.SET"}}},
        {"a capital too tall for the name line", [](auto& d) { return setGlyphWord(d, 1, 1, 17), none(); },
         {}},
        {"a digit wider than its cell", [](auto& d) { return setGlyphWord(d, 27, 0, 7), none(); },
         {{kFont, "the image runs into the next character's cell"}}},
        {"an empty glyph draws nothing, and stops nothing", [](auto& d) { return setGlyphWord(d, 2, 0, 0), none(); },
         {}},
        {"a glyph larger than its slot", [](auto& d) { return setGlyphWord(d, 30, 1, 30), none(); },
         {{kFont, "the image runs past its glyph slot"}}},
        {"no configuration file: the stock faces in the current directory",
         [](auto& d) { return std::filesystem::remove(d.path("VREN/VREN-CFG.DAT")), none(); },
         {{kConfig, "missing", "VREN/VREN-CFG.DAT"}, {"NPY.FCE", "File not found"}, {"NPH.FCE", "File not found"}}},
        {"no own-player record",
         [](auto& d) { return editConfig(d, [](const std::string& r) { return r[0] == 'A' ? "" : r; }), none(); },
         {{kConfig, "no own-player record (A)"}}},
        {"a face the configuration names is missing",
         [](auto& d) { return std::filesystem::remove(d.path("VREN/FACES/VIKTOR.FCE")), none(); },
         {{"\\VREN\\FACES\\VIKTOR.FCE", "File not found", "VREN/FACES/VIKTOR.FCE"}}},
        {"a face of 121 rows", [](auto& d) { return writeImage(d, "VREN/FACES/DESMOND.FCE", 96, 121), none(); },
         {{"\\VREN\\FACES\\DESMOND.FCE", "Illegal function call"}}},
        {"a face too wide for the addressee's place",
         [](auto& d) { return writeImage(d, "VREN/FACES/VIKTOR.FCE", 331, 100), none(); },
         {{"\\VREN\\FACES\\VIKTOR.FCE", "Illegal function call"}}},
        {"a face as wide as the writer's place allows",
         [](auto& d) { return writeImage(d, "VREN/FACES/MARGOT.FCE", 540, 120), none(); }, {}},
        {"the writer's face too wide", [](auto& d) { return writeImage(d, "VREN/FACES/MARGOT.FCE", 541, 100), none(); },
         {{"\\VREN\\FACES\\MARGOT.FCE", "Illegal function call"}}},
        {"a stock face missing",
         [](auto& d) { return std::filesystem::remove(d.path("VREN/FACES/NPH.FCE")), none(); },
         {{"\\VREN\\FACES\\NPH.FCE", "File not found"}}},
        {"a face directory that is not there",
         [](auto& d) {
             // Only the P record is replaced, by one of the same length that names a directory the
             // drive lacks. The player faces and both stock faces are looked for there, so this
             // single change gives five problems, with "Path not found" since the directory itself
             // is missing.
             const auto elsewhere = [](const std::string& r) {
                 return r[0] == 'P' ? configRecordBytes('P', "\\NO\\") : r;
             };
             return editConfig(d, elsewhere), none();
         },
         {{"\\NO\\MARGOT.FCE", "Path not found"},
          {"\\NO\\DESMOND.FCE", "Path not found"},
          {"\\NO\\VIKTOR.FCE", "Path not found"},
          {"\\NO\\NPY.FCE", "Path not found"},
          {"\\NO\\NPH.FCE", "Path not found"}}},
        {"no hand-over record", [](auto& d) { return std::filesystem::remove(d.path("VREN/VREN-IN.DAT")), none(); },
         {{kHandover, "missing", "VREN/VREN-IN.DAT"}}},
        {"a short hand-over record",
         [](auto& d) { return d.write("VREN/VREN-IN.DAT", d.read("VREN/VREN-IN.DAT").substr(0, 1675)), none(); },
         {{kHandover, "short"}}},
        {"an incoming text of 501 fields", [](auto& d) { return setMessageText(d, std::string(500, ':')), none(); },
         {}},
        {"an incoming text of 500 fields", [](auto& d) { return setMessageText(d, std::string(499, ':')), none(); },
         {}},
        {"a new game on the sample drive", [](auto& d) { return useNewGame(d), none(); }, {}},
        {"a new game without a board in force",
         [](auto& d) {
             useNewGame(d);
             // Both kinds of record, E and T, are dropped, and the missing board is still reported
             // once, against the configuration file and not the hand-over record.
             return editConfig(d, [](const std::string& r) { return r[0] == 'E' || r[0] == 'T' ? "" : r; }), none();
         },
         {{kConfig, "no bulletin board"}}},
        {"a new game in a read-only hand-over record",
         [](auto& d) { return useNewGame(d), makeReadOnly(d, "VREN/VREN-IN.DAT"), none(); },
         {{kHandover, "Path/File access error"}}},
        {"a read-only hand-over record of a reply", [](auto& d) { return makeReadOnly(d, "VREN/VREN-IN.DAT"), none(); },
         {}},
        {"a read-only outgoing file",
         [](auto& d) { return d.write("VREN/VREN-OUT.DAT", ""), makeReadOnly(d, "VREN/VREN-OUT.DAT"), none(); },
         {{kOutgoing, "Path/File access error", "VREN/VREN-OUT.DAT"}}},
        {"an outgoing file another program holds", holdOutgoing, {{kOutgoing, "Permission denied"}}},
        {"a side record of a write the next run finishes", leaveFittingJournal, {}},
        {"a side record that fits no file",
         [](auto& d) { return d.write("VREN/.VREN-CFG.DAT.vren-journal", "VRENJRN1 of an earlier version"), none(); },
         {{kConfig, "unfinished write"}}},
        {"no VREN directory",
         [](auto& d) { return std::filesystem::remove_all(d.path("VREN")), none(); },
         {{kFont, "Path not found"},
          {kConfig, "Path not found"},
          {"NPY.FCE", "File not found"},
          {"NPH.FCE", "File not found"},
          {kHandover, "Path not found"}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets its own drive, so plantings cannot add up and a file made read-only does
        // not hinder the next case.
        TempDrive drive;
        test::copySampleDrive(drive);
        // Must live until the check is over: if the result were dropped here, the lock on the
        // outgoing file would be gone before checkDrive ran. Being declared after drive, it is
        // also released before the drive is destroyed.
        const Holding held = k.plant(drive);
        // Taken after the planting, so the planted change itself does not count as a change made
        // by the check.
        const auto before = contents(drive);
        const DriveReport report = checkDrive(drive.root(), "\\GFX\\");
        // Compared inside EXPECT_TRUE, so a failure prints the message and not the bytes of every
        // file on the drive.
        EXPECT_TRUE(contents(drive) == before) << "the check changed the drive";
        std::vector<Expected> found;
        // The host path stays empty here, as the ordering does not use it; it is compared further
        // down from the report itself.
        for (const DriveProblem& p : report.problems) found.push_back({p.dosPath, p.failure, {}});
        std::vector<Expected> expected = k.problems;
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        // The loop below indexes both lists with one counter, so their sizes must agree first. A
        // mismatch ends the whole test, not just this case, and prints the problems that were
        // found; the lambda runs only then.
        ASSERT_EQ(found.size(), expected.size()) << [&] {
            std::string lines;
            for (const DriveProblem& p : report.problems) lines += problemLine(p) + "\n";
            return lines;
        }();
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].dosPath, expected[i].dosPath);
            // Expected texts are beginnings: "short" or "missing" is enough, whatever the check
            // adds after it.
            EXPECT_TRUE(found[i].failure.starts_with(expected[i].failure)) << found[i].failure;
        }
        for (const Expected& e : k.problems) {
            if (e.hostPath.empty()) continue;
            // Finds the problem by its DOS path alone, so if two problems shared a path, the first
            // one reported would be compared.
            const auto p = std::find_if(report.problems.begin(), report.problems.end(),
                                        [&](const DriveProblem& p) { return p.dosPath == e.dosPath; });
            // Without this stop the next line would read through the end iterator.
            ASSERT_NE(p, report.problems.end());
            // The host path is expected even for a file that is missing, so the report can say
            // where it should have been.
            EXPECT_EQ(p->hostPath, drive.path(e.hostPath)) << e.dosPath;
        }
    }
}

// A refused band, font or face says why, as vren-image info says it, so the
// sysop need not take the file apart to learn what "Bad file mode" means.
TEST(DriveCheck, ARefusedImageFileSaysWhy) {
    // These files all fail with the same words, "Bad file mode", so the cases differ only in the
    // detail. The face of two bytes is built with an explicit length, because its second byte is
    // zero and would otherwise end the string after one.
    const struct {
        const char* name;
        std::function<void(const TempDrive&)> plant;
        const char* dosPath;
        const char* detail;  // what the problem's detail holds
    } cases[] = {
        {"a band cut short",
         [](auto& d) { d.write("GFX/COMPOSER.001", d.read("GFX/COMPOSER.001").substr(0, 1000)); },
         "\\GFX\\COMPOSER.001", "before its data does"},
        {"a band cut by one byte",
         [](auto& d) {
             const std::string band = d.read("GFX/COMPOSER.002");
             // One byte is missing, so the text must say "1 byte"; together with the exact count
             // this shows that the shortfall is worked out from the header.
             d.write("GFX/COMPOSER.002", band.substr(0, band.size() - 1));
         },
         "\\GFX\\COMPOSER.002", "the file ends 1 byte before its data does"},
        {"a font without the mark",
         [](auto& d) {
             std::string font = d.read("VREN/CHARS.SET");
             // The letter P is 0x50, the value the detail has to quote. The rest of the font stays
             // as it was, so the first byte alone causes the refusal.
             font[0] = 'P';
             d.write("VREN/CHARS.SET", font);
         },
         kFont, "not an image data file: it starts with 0x50, not 0xFD"},
        {"a face shorter than a header",
         [](auto& d) { d.write("VREN/FACES/VIKTOR.FCE", std::string("\xFD\0", 2)); },
         "\\VREN\\FACES\\VIKTOR.FCE", "only 2 bytes, shorter than the 7-byte header"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TempDrive drive;
        test::copySampleDrive(drive);
        k.plant(drive);
        const DriveReport report = checkDrive(drive.root(), "\\GFX\\");
        // One bad file must give one problem, with no further ones caused by it. The lines below
        // read problems[0], so an empty report has to stop the test here.
        ASSERT_EQ(report.problems.size(), 1u);
        EXPECT_EQ(report.problems[0].dosPath, k.dosPath);
        // Compared in full, unlike in the test above: the failure holds the bare DOS error, and
        // the reason is looked for in the line made by problemLine.
        EXPECT_EQ(report.problems[0].failure, "Bad file mode");
        EXPECT_NE(problemLine(report.problems[0]).find(k.detail), std::string::npos) << problemLine(report.problems[0]);
    }
}

}  // namespace
}  // namespace vren::records
