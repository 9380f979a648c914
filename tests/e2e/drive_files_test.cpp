// Paths and image files on the drive: whatever a command line or a record
// says, ".." never leaves VREN_DRIVE and the current directory lies inside
// it; an image file costs its header and its data, never its tail; and a
// pipe, a device or a folder in a file's place ends the run at once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "core/text.h"
#include "image_fixtures.h"
#include "record_fixtures.h"
#include "run_binary.h"

namespace vren::test {
namespace {

namespace fs = std::filesystem;

const std::string kQuit = "{ESC}Y";
constexpr std::size_t kConfigRecordBytes = 80;

// Gives record n (from 1) of the sample's configuration file a new kind and text.
void setConfigRecord(const TempDrive& drive, int n, char kind, std::string_view text) {
    std::string config = drive.read("VREN/VREN-CFG.DAT");
    config.replace((n - 1) * kConfigRecordBytes, kConfigRecordBytes, configRecord(kind, text));
    drive.write("VREN/VREN-CFG.DAT", config);
}

// Records 3 and 4 of the sample name the face directory (the last one counts).
constexpr int kFaceDirectoryRecords[] = {3, 4};

struct PlaceCase {
    const char* name;
    std::function<void(const TempDrive&)> arrange;
    std::string commandLine;
    std::string workingDirectory;  // below the drive; "<outside>" for the drive's parent
};

// Each case finds the bands, the font and both faces only when its path is
// taken inside the drive: above the drive root nothing of theirs exists.
TEST(DrivePaths, DotDotAndTheCurrentDirectoryStayInsideTheDrive) {
    const auto faceFolder = [](std::string folder) {
        return [=](const TempDrive& d) { setConfigRecord(d, 4, 'P', folder); };
    };
    const auto noFaceFolder = [](const TempDrive& d) {
        for (int n : kFaceDirectoryRecords) setConfigRecord(d, n, 'L', "NO FACE DIRECTORY HERE");
        for (const auto& face : fs::directory_iterator(d.path("VREN/FACES"))) {
            fs::copy_file(face.path(), d.root() / face.path().filename());
        }
    };
    const PlaceCase cases[] = {
        {"command line ..\\GFX\\ from the root", [](const TempDrive&) {}, "..\\GFX\\", ""},
        {"command line ..\\..\\..\\GFX\\ from \\VREN", [](const TempDrive&) {}, "..\\..\\..\\GFX\\", "VREN"},
        {"command line GFX\\ from a working directory outside the drive", [](const TempDrive&) {}, "GFX\\",
         "<outside>"},
        {"command line ..\\GFX\\ from \\VREN\\FACES", [](const TempDrive&) {}, "..\\..\\GFX\\", "VREN/FACES"},
        {"face directory ..\\..\\VREN\\FACES\\", faceFolder("..\\..\\VREN\\FACES\\"), "\\GFX\\", ""},
        {"face directory \\..\\..\\VREN\\FACES\\", faceFolder("\\..\\..\\VREN\\FACES\\"), "\\GFX\\", ""},
        {"face directory FACES\\ from \\VREN", faceFolder("FACES\\"), "..\\GFX\\", "VREN"},
        {"no face directory, working directory outside the drive", noFaceFolder, "\\GFX\\", "<outside>"},
    };
    for (const PlaceCase& k : cases) {
        TempDrive drive;
        copySampleDrive(drive);
        k.arrange(drive);
        const fs::path cwd = k.workingDirectory == "<outside>" ? drive.root().parent_path()
                                                               : drive.root() / k.workingDirectory;
        const BinaryRun run = runVrenmess(drive, {.commandLine = k.commandLine, .keys = kQuit, .workingDirectory = cwd});
        EXPECT_EQ(run.status, 0) << k.name << "\n" << run.output << run.errors;
    }
}

// A face whose file goes on for 3 GiB after its data loads within a memory
// limit far below the file's size: nothing past the header and what the
// face's array holds is read.
TEST(ImageFiles, NoMoreThanTheArrayHoldsIsRead) {
    TempDrive drive;
    copySampleDrive(drive);
    const fs::path face = drive.path("VREN/FACES/MARGOT.FCE");
    fs::resize_file(face, 3ull << 30);  // a sparse tail: no disk, all length
    const BinaryRun run = runVrenmess(drive, {.keys = kQuit, .memoryLimitBytes = 1l << 30});
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(fs::file_size(face), 3ull << 30);
}

struct KindCase {
    const char* name;
    const char* file;
    std::function<void(const fs::path&)> put;
    RunOptions options;
    const char* failure;
};

// A pipe would hang the run for ever, a device would feed it without end;
// each, and a folder, ends the run at once with its failure and its name.
TEST(ImageFiles, APipeADeviceOrAFolderInAFilesPlaceEndsTheRun) {
    const auto pipe = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0) << p; };
    const auto device = [](const fs::path& p) { fs::create_symlink("/dev/zero", p); };
    const auto folder = [](const fs::path& p) { fs::create_directory(p); };
    const KindCase cases[] = {
        {"a pipe for a band", "GFX/COMPOSER.001", pipe, {}, "Device I/O error"},
        {"a pipe for the font", "VREN/CHARS.SET", pipe, {}, "Device I/O error"},
        {"a pipe for a face", "VREN/FACES/MARGOT.FCE", pipe, {.keys = kQuit}, "Device I/O error"},
        {"a device for a band", "GFX/COMPOSER.003", device, {}, "Device I/O error"},
        {"a folder for the font", "VREN/CHARS.SET", folder, {}, "Path/File access error"},
        {"a pipe for the hand-over record", "VREN/VREN-IN.DAT", pipe, {}, "Device I/O error"},
        {"a device for the configuration", "VREN/VREN-CFG.DAT", device, {}, "Device I/O error"},
        {"a folder for the message", "VREN/VREN-OUT.DAT", folder, {.keys = "{F2}Y{ENTER}"}, "Path/File access error"},
    };
    for (const KindCase& k : cases) {
        TempDrive drive;
        copySampleDrive(drive);
        fs::remove(drive.path(k.file));
        k.put(drive.path(k.file));
        const BinaryRun run = runVrenmess(drive, k.options);
        EXPECT_EQ(run.status, 255) << k.name << "\n" << run.output << run.errors;
        EXPECT_NE(run.output.find(std::string(k.failure) + " in line"), std::string::npos) << k.name << run.output;
        EXPECT_NE(run.errors.find(drive.path(k.file).string()), std::string::npos) << k.name << ": " << run.errors;
    }
}

}  // namespace
}  // namespace vren::test
