// Every way a run fails keeps its failure line on standard output and says on
// standard error, in one line, what failed: the file with its DOS and host
// paths, and what else explains it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "image_fixtures.h"
#include "run_binary.h"

namespace vren::test {
namespace {

// Only the two cases that fail on VREN-OUT.DAT send these keys; the others fail without any key.
const std::string kAccept = "{F2}Y{ENTER}";

// One way to break the sample drive and what must come of it. The two texts are held to different
// standards: failure is only the start of the line on standard output, since an address follows
// it, while errorLine is the whole of standard error, its newline included.
struct DetailCase {
    const char* name;
    std::function<void(const TempDrive&)> breakDrive;
    RunOptions options;
    const char* failure;
    std::string errorLine;  // "{ROOT}" stands for the drive's host path
};

// The search starts again from the front after each replacement, so it ends only while the root
// path itself does not contain "{ROOT}". The 6 is the length of that mark; a line without the mark
// comes back unchanged.
std::string withRoot(std::string line, const TempDrive& drive) {
    for (std::size_t at; (at = line.find("{ROOT}")) != std::string::npos;) line.replace(at, 6, drive.root().string());
    return line;
}

TEST(FailureDetail, EachFailureNamesWhatFailedOnStandardError) {
    // remove_all takes a single file as well as a whole folder, so the same helper serves the
    // missing font and the missing \VREN.
    const auto remove = [](const char* file) { return [=](const TempDrive& d) { std::filesystem::remove_all(d.path(file)); }; };
    const auto replace = [](const char* file, std::vector<std::uint8_t> bytes) {
        return [=](const TempDrive& d) { d.write(file, bytes); };
    };
    // The two pictures miss the screen by a single row: the band ends at 271 + 80 = 351 and the
    // face at 230 + 121 = 351, against 350 rows. A face of 120 rows would end at 350 and fit. The
    // file size limit of 1000 bytes plays the full disk.
    const DetailCase cases[] = {
        {"missing font", remove("VREN/CHARS.SET"), {}, "File not found",
         "vrenmess: \\VREN\\CHARS.SET ({ROOT}/VREN/CHARS.SET): File not found\n"},
        {"missing \\VREN", remove("VREN"), {}, "Path not found",
         "vrenmess: \\VREN\\CHARS.SET ({ROOT}/VREN/CHARS.SET): Path not found\n"},
        {"a font without its mark", replace("VREN/CHARS.SET", std::vector<std::uint8_t>(40, 0xFE)), {}, "Bad file mode",
         "vrenmess: \\VREN\\CHARS.SET ({ROOT}/VREN/CHARS.SET): Bad file mode\n"},
        {"a command line without its trailing \\", [](const TempDrive&) {}, {.commandLine = "\\GFX"},
         "File not found",
         "vrenmess: \\GFXCOMPOSER.001 ({ROOT}/GFXCOMPOSER.001), named from the command line \"\\GFX\", which does "
         "not end in \\: File not found\n"},
        {"no VREN_DRIVE", [](const TempDrive&) {}, {.environment = {{"VREN_DRIVE", ""}}}, "Path not found",
         "vrenmess: \\GFX\\COMPOSER.001 (/GFX/COMPOSER.001), VREN_DRIVE is not set, so the drive is the host's /: "
         "Path not found\n"},
        {"a band too tall for its place", replace("GFX/COMPOSER.004", imageFile(solidPicture(640, 80, 1))), {},
         "Illegal function call",
         "vrenmess: the backdrop band \\GFX\\COMPOSER.004 ({ROOT}/GFX/COMPOSER.004), 640 x 80 at 0,271, does not "
         "fit on the 640 x 350 screen: Illegal function call\n"},
        {"a face taller than 120 rows", replace("VREN/FACES/MARGOT.FCE", imageFile(solidPicture(48, 121, 3))), {},
         "Illegal function call",
         "vrenmess: the face \\VREN\\FACES\\MARGOT.FCE ({ROOT}/VREN/FACES/MARGOT.FCE), 48 x 121 at 100,230, does not "
         "fit on the 640 x 350 screen: Illegal function call\n"},
        {"a full disk", [](const TempDrive&) {}, {.keys = kAccept, .fileSizeLimitBytes = 1000}, "Disk full",
         "vrenmess: \\VREN\\VREN-OUT.DAT ({ROOT}/VREN/VREN-OUT.DAT): Disk full\n"},
        {"a read-only message file",
         [](const TempDrive& d) {
             // The file has to exist before its mode can be changed.
             d.write("VREN/VREN-OUT.DAT", "old");
             ::chmod(d.path("VREN/VREN-OUT.DAT").c_str(), 0444);
         },
         {.keys = kAccept}, "Path/File access error",
         "vrenmess: \\VREN\\VREN-OUT.DAT ({ROOT}/VREN/VREN-OUT.DAT): Path/File access error\n"},
    };
    // Every case gets a new drive, so the damage of one never reaches the next.
    for (const DetailCase& k : cases) {
        TempDrive drive;
        copySampleDrive(drive);
        k.breakDrive(drive);
        const BinaryRun run = runVrenmess(drive, k.options);
        EXPECT_EQ(run.status, 255) << k.name << "\n" << run.output << run.errors;
        EXPECT_EQ(run.errors, withRoot(k.errorLine, drive)) << k.name;
        const std::string line = std::string(k.failure) + " in line No line number in module VRENMESS at address ";
        EXPECT_TRUE(run.output.starts_with("\n" + line)) << k.name << ": " << run.output;
        // The 11 characters past the known text are the leading newline, an address of nine such
        // as A6C8:0020, and the closing newline. Anything more printed there fails the case.
        EXPECT_EQ(run.output.size(), line.size() + 11) << k.name << ": the failure line alone, as before";
    }
}

}  // namespace
}  // namespace vren::test

namespace vren::test {
namespace {

// A face that does not fit stops the run with the text cursor in column 1 of
// the ruler's row: the failure line takes the row below and the ruler stays.
TEST(FailureDetail, TheFailureLineStartsANewLineBelowTheRuler) {
    TempDrive drive;
    copySampleDrive(drive);
    const auto plainShot = drive.root() / "plain.png";
    // This run must come before the face is replaced, because both runs use the same drive.
    ASSERT_EQ(runVrenmess(drive, {.keys = "{SHOT plain.png}{ESC}Y"}).status, 0);
    drive.write("VREN/FACES/MARGOT.FCE", imageFile(solidPicture(48, 121, 3)));
    // This picture lies beside the drive, not in it, so the test removes it itself once it is
    // read.
    const auto failedShot = drive.root().parent_path() / (drive.root().filename().string() + "-failed.png");
    const BinaryRun run = runVrenmess(drive, {.screenshot = failedShot});
    ASSERT_EQ(run.status, 255) << run.output << run.errors;
    const auto plain = readScreenshot(plainShot), failed = readScreenshot(failedShot);
    std::filesystem::remove(failedShot);
    // The slices below index by 640 x 350 pixels of one byte each; a shorter picture would send
    // them past its end.
    ASSERT_EQ(plain.size(), 640u * 350u);
    ASSERT_EQ(failed.size(), 640u * 350u);
    // Text rows count from 1 and are 14 pixel rows high. Row 15 is pixel rows 196 to 209, bytes
    // 125440 up to but not including 134400.
    const auto row = [](const std::vector<std::uint8_t>& pixels, int textRow) {
        return std::vector<std::uint8_t>(pixels.begin() + (textRow - 1) * 14 * 640, pixels.begin() + textRow * 14 * 640);
    };
    EXPECT_EQ(row(failed, 15), row(plain, 15)) << "the ruler stays whole";
    EXPECT_NE(row(failed, 16), row(plain, 16)) << "the failure line is on row 16";
    // Had the screen scrolled up by a row, the ruler would show here.
    EXPECT_EQ(row(failed, 14), row(plain, 14));
}

}  // namespace
}  // namespace vren::test

namespace vren::test {
namespace {

// The address names the failing operation and stays what it was: scripts
// that read the failure line may tell failures apart by it.
TEST(FailureDetail, AKnownFailurePrintsItsAddress) {
    // Unlike the table of the first test, line holds the full text with its address, so the output
    // can be compared whole.
    const struct {
        const char* name;
        std::function<void(const TempDrive&)> breakDrive;
        const char* line;
    } cases[] = {
        {"missing font", [](const TempDrive& d) { std::filesystem::remove(d.path("VREN/CHARS.SET")); },
         "File not found in line No line number in module VRENMESS at address A6C8:0020"},
        {"a face taller than 120 rows",
         [](const TempDrive& d) { d.write("VREN/FACES/MARGOT.FCE", imageFile(solidPicture(48, 121, 3))); },
         "Illegal function call in line No line number in module VRENMESS at address 5A12:0022"},
    };
    for (const auto& k : cases) {
        TempDrive drive;
        copySampleDrive(drive);
        k.breakDrive(drive);
        const BinaryRun run = runVrenmess(drive, {});
        EXPECT_EQ(run.status, 255) << k.name << "\n" << run.errors;
        EXPECT_EQ(run.output, "\n" + std::string(k.line) + "\n") << k.name;
    }
}

}  // namespace
}  // namespace vren::test
