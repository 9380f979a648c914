// The composer started as the game system starts it: settings, the backdrop,
// and the ways a run ends before the editor.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "image_fixtures.h"
#include "run_binary.h"

namespace vren::test {
namespace {

// The tests put the failure's name in front of this and leave the address that follows unchecked.
const std::string kAddressPattern = " in line No line number in module VRENMESS at address ";

TEST(StartUpRun, AnEmptyCommandLineEndsAtOnceAndTouchesNothing) {
    TempDrive drive;
    // The drive gets no backdrop or settings, so an empty root afterwards shows that the program
    // made no file of its own.
    for (const char* blank : {"", "   "}) {
        const BinaryRun run = runVrenmess(drive, {.commandLine = blank});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.output, "");
        // Here the usage goes to the error stream and the output stays empty; asked for with
        // --help, it goes to the output. Both end with status 0.
        EXPECT_EQ(run.errors, "usage: vrenmess DIRECTORY\\  (vrenmess --help tells more)\n");
        EXPECT_TRUE(std::filesystem::is_empty(drive.root()));
    }
}

// Started from a launcher that logs its output, with no display: nobody can
// see or type, so the run is refused in one line. A key script can still
// drive it headless.
TEST(StartUpRun, NoDisplayAndNoTerminalIsOneLineAndStatusTwo) {
    TempDrive drive;
    copySampleDrive(drive);
    // An empty VREN_DISPLAY leaves the choice to the program. The other two are emptied so that
    // the desktop of whoever runs the test cannot supply a window.
    const std::map<std::string, std::string> automatic = {
        {"VREN_DISPLAY", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    const BinaryRun refused = runVrenmess(drive, {.noScript = true, .environment = automatic});
    EXPECT_EQ(refused.status, 2) << refused.errors;
    EXPECT_TRUE(refused.errors.starts_with("vrenmess: no display to open a window on and no terminal"))
        << refused.errors;
    EXPECT_EQ(std::count(refused.errors.begin(), refused.errors.end(), '\n'), 1) << refused.errors;
    EXPECT_EQ(refused.output, "");

    // The environment is the same as before, so the key script alone makes the difference between
    // status 2 and status 0.
    const BinaryRun scripted = runVrenmess(drive, {.keys = "{ESC}Y", .environment = automatic});
    EXPECT_EQ(scripted.status, 0) << scripted.errors;
    EXPECT_EQ(scripted.errors, "");
}

TEST(StartUpRun, HelpAndVersionAnswerOnlyAsTheSingleArgument) {
    TempDrive drive;
    writeBackdropAndFont(drive);
    for (const char* word : {"-h", "--help"}) {
        const BinaryRun run = runVrenmess(drive, {.commandLine = word});
        EXPECT_EQ(run.status, 0) << word;
        EXPECT_TRUE(run.output.starts_with("usage: vrenmess DIRECTORY")) << run.output;
        EXPECT_NE(run.output.find("--version"), std::string::npos) << run.output;
        EXPECT_EQ(run.errors, "");
    }
    const BinaryRun version = runVrenmess(drive, {.commandLine = "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "vrenmess " VREN_VERSION "\n");
    EXPECT_FALSE(drive.exists("VREN/VREN-IN.DAT")) << "no run happened";

    // With more words it is the game system's command line: a backdrop
    // directory called "-H X\" that is not there.
    for (const char* word : {"-h", "--help", "--version"}) {
        // The extra argument makes two words, so the option no longer stands alone: the run starts
        // and ends with 255 at the missing directory.
        const BinaryRun run = runVrenmess(drive, {.commandLine = word, .moreArguments = {"X\\"}});
        EXPECT_EQ(run.status, 255) << word;
        EXPECT_NE(run.output.find("Path not found"), std::string::npos) << word << ": " << run.output;
    }
}

TEST(StartUpRun, UnusableSettingsAreRefusedBeforeTheRun) {
    TempDrive drive;
    writeBackdropAndFont(drive);
    // Each map has one entry, which lets the loop take env.begin() as the setting under test.
    const std::map<std::string, std::string> cases[] = {
        {{"VREN_DISPLAY", "cga"}},
        {{"VREN_CLOCK", "1993-12-24 14:05"}},
        {{"VREN_DRIVE", (drive.root() / "GFX" / "COMPOSER.001").string()}},
        {{"VREN_KEYS", (drive.root() / "no-such.keys").string()}},
        {{"VREN_KEYS", "/dev/zero"}},
        {{"VREN_KEYS", drive.root().string()}},
        {{"VREN_KEYS", (drive.root() / "pipe").string()}},
    };
    // The table holds just the path, so the pipe must be made before the loop. Opening a pipe for
    // reading normally waits for a writer, and none comes here; like the endless /dev/zero, it
    // must be refused without a hang.
    ASSERT_EQ(::mkfifo(drive.path("pipe").c_str(), 0600), 0);
    for (const auto& env : cases) {
        const BinaryRun run = runVrenmess(drive, {.environment = env});
        EXPECT_EQ(run.status, 2) << env.begin()->first;
        EXPECT_TRUE(run.errors.starts_with("vrenmess: ")) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_FALSE(drive.exists("VREN/VREN-IN.DAT")) << "nothing of the run happened";
        if (env.begin()->first == "VREN_KEYS") {
            EXPECT_NE(run.errors.find("VREN_KEYS: "), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find(env.begin()->second), std::string::npos) << run.errors;
        }
    }
    // C is column 1 of the second line and the brace of {F99} is column 2, so both counts start at
    // 1 and the place reported is where the unknown key begins.
    const BinaryRun malformed = runVrenmess(drive, {.keys = "AB\nC{F99}"});
    EXPECT_EQ(malformed.status, 2);
    EXPECT_NE(malformed.errors.find("line 2, column 2"), std::string::npos) << malformed.errors;
}

struct FaultCase {
    const char* name;
    std::function<void(const TempDrive&)> breakDrive;
    const char* failure;
};

TEST(StartUpRun, FailuresEndWithTheMessageLineAndStatus255) {
    // The short file is built with an explicit length of 7, because its zero bytes would otherwise
    // end the string after the first byte.
    const FaultCase cases[] = {
        {"missing band", [](const TempDrive& d) { std::filesystem::remove(d.path("GFX/COMPOSER.002")); }, "File not found"},
        {"missing \\VREN", [](const TempDrive& d) { std::filesystem::remove_all(d.path("VREN")); }, "Path not found"},
        {"wrong marker", [](const TempDrive& d) { d.write("GFX/COMPOSER.001", std::string(40, '\xFE')); }, "Bad file mode"},
        {"short file", [](const TempDrive& d) { d.write("VREN/CHARS.SET", std::string("\xFD\0\0\0\0\x10\x00", 7)); },
         "Bad file mode"},
        {"band too tall", [](const TempDrive& d) { d.write("GFX/COMPOSER.004", imageFile(solidPicture(640, 80, 1))); },
         "Illegal function call"},
    };
    for (const FaultCase& k : cases) {
        // A new drive for each case keeps one spoiled file from reaching the next. It must be
        // complete before breakDrive takes something away, so that the failure has a single cause.
        TempDrive drive;
        writeBackdropAndFont(drive);
        k.breakDrive(drive);
        const BinaryRun run = runVrenmess(drive, {});
        EXPECT_EQ(run.status, 255) << k.name;
        EXPECT_NE(run.output.find(std::string(k.failure) + kAddressPattern), std::string::npos) << k.name << run.output;
        EXPECT_EQ(run.output.find("Hit any key"), std::string::npos) << k.name << ": no key wait when redirected";
    }
}

TEST(StartUpRun, TheScreenshotShowsTheBandsPixelForPixel) {
    TempDrive drive;
    const IndexedPicture whole = writeBackdropAndFont(drive);
    std::filesystem::remove(drive.path("VREN/CHARS.SET"));  // stop right after the bands
    // The picture goes beside the drive, under the drive's name plus ".png". It is no part of the
    // tree the program works on, and the test has to remove it itself.
    const auto shot = drive.root().parent_path() / (drive.root().filename().string() + ".png");
    const BinaryRun run = runVrenmess(drive, {.screenshot = shot});
    EXPECT_EQ(run.status, 255);
    const auto pixels = readScreenshot(shot);
    std::filesystem::remove(shot);
    ASSERT_EQ(pixels.size(), 640u * 350u);
    // The cursor stood in column 1 of row 1: the failure line starts a new
    // line and takes row 2; every other row is the backdrop.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // i / 640 is the pixel row, and 14 pixel rows make a text row. Indexes 8960 to 17919 lie
        // in pixel rows 14 to 27 and give 1, the second text row counted from 0.
        if (i / 640 / 14 == 1) continue;
        ASSERT_EQ(pixels[i], whole.indices[i]) << "pixel " << i % 640 << "," << i / 640;
    }
    // Without this check the skipped strip could be plain backdrop and the loop above would still
    // pass.
    EXPECT_NE(std::vector<std::uint8_t>(pixels.begin() + 14 * 640, pixels.begin() + 28 * 640),
              std::vector<std::uint8_t>(whole.indices.begin() + 14 * 640, whole.indices.begin() + 28 * 640))
        << "row 2 shows the failure line";
}

}  // namespace
}  // namespace vren::test

namespace vren::test {
namespace {

TEST(RunEnds, CtrlBreakEndsTheRunWithStatusZeroAndWritesNothing) {
    TempDrive drive;
    copySampleDrive(drive);
    // Read before the run, so that a rewrite of the settings would show in the last comparison.
    const std::string before = drive.read("VREN/VREN-CFG.DAT");
    const BinaryRun run = runVrenmess(drive, {.keys = "Half a message{BREAK}"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("*Break*"), std::string::npos) << run.output;
    EXPECT_FALSE(drive.exists("VREN/VREN-OUT.DAT"));
    EXPECT_EQ(drive.read("VREN/VREN-CFG.DAT"), before);
}

TEST(RunEnds, AHeadlessRunWhoseScriptRunsOutEndsWithStatusThree) {
    TempDrive drive;
    copySampleDrive(drive);
    const auto shot = drive.root().parent_path() / (drive.root().filename().string() + "-end.png");
    // A run with no script at all must end like one whose two keys are used up: at a wait that no
    // key answers, with the same status and line.
    for (const bool noScript : {true, false}) {
        const BinaryRun run = runVrenmess(drive, {.keys = "AB", .noScript = noScript, .screenshot = shot});
        EXPECT_EQ(run.status, 3) << noScript;
        EXPECT_EQ(run.errors, "vrenmess: key script ended while waiting for a key\n");
        ASSERT_TRUE(std::filesystem::exists(shot)) << "the final screenshot is taken however the run ends";
        EXPECT_EQ(readScreenshot(shot).size(), 640u * 350u);
        // The picture is removed after each pass, or the second pass would find the first one's
        // file and prove nothing.
        std::filesystem::remove(shot);
    }
}

}  // namespace
}  // namespace vren::test
