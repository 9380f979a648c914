// The window backend is a module the composer opens only when a window is
// asked for or tried: a run without one never maps the window library, and
// a module or library that is missing is one line (asked for) or a quiet
// fallback (tried).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "run_binary.h"
#include "test_helpers.h"

namespace vren::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQuit = "{ESC}Y";
constexpr const char* kDeadDisplay = ":32765";  // no X server listens there
constexpr const char* kWindowLibrary = "libSDL2-2.0.so.0";
constexpr const char* kMissingLibrary = "libSDL2-2.0.so.9";

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// What the program is after it was installed somewhere: the binary, and the
// window module where the binary looks for it (or not at all).
class InstalledTree {
public:
    enum class Module { absent, asBuilt, needsAMissingLibrary };

    explicit InstalledTree(Module module) {
        fs::create_directories(root_.path("bin"));
        fs::copy_file(VRENMESS_BIN, program());
        if (module == Module::absent) return;
        const fs::path relative = fs::relative(VREN_WINDOW_MODULE_FILE, fs::path(VRENMESS_BIN).parent_path());
        const fs::path target = root_.path("bin") / relative;
        fs::create_directories(target.parent_path());
        std::string bytes = readWholeFile(VREN_WINDOW_MODULE_FILE);
        if (module == Module::needsAMissingLibrary) {
            // Same length, so the module stays a valid ELF file that needs
            // a library no system has.
            const auto at = bytes.find(kWindowLibrary);
            EXPECT_NE(at, std::string::npos);
            if (at != std::string::npos) bytes.replace(at, std::string(kMissingLibrary).size(), kMissingLibrary);
        }
        std::ofstream(target, std::ios::binary) << bytes;
    }
    fs::path program() const { return root_.path("bin/vrenmess"); }

private:
    TempDrive root_;
};

std::map<std::string, std::string> windowEnvironment(const char* display) {
    return {{"VREN_DISPLAY", display}, {"DISPLAY", kDeadDisplay}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""},
            {"XDG_RUNTIME_DIR", ""}};
}

TEST(WindowModule, ARunWithoutAWindowNeverMapsTheWindowLibrary) {
    TempDrive drive;
    copySampleDrive(drive);
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
    };
    const Case cases[] = {
        {"headless asked for", {{"DISPLAY", kDeadDisplay}}},
        {"no display to try", {{"VREN_DISPLAY", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.environment["LD_DEBUG"] = "files";  // the dynamic loader names every object it maps
        const BinaryRun run = runVrenmess(drive, {.keys = kQuit, .environment = c.environment});
        EXPECT_EQ(run.status, 0);
        if (run.errors.find("libspng") == std::string::npos) GTEST_SKIP() << "no LD_DEBUG output";
        EXPECT_EQ(run.errors.find("vren-window"), std::string::npos);
        EXPECT_EQ(run.errors.find("libSDL2"), std::string::npos);
        EXPECT_EQ(run.errors.find("libX11"), std::string::npos);
    }
}

// In a terminal (a pseudo-terminal of `script`), the dynamic loader's
// report of each process goes to a file of its own.
TEST(WindowModule, ATerminalRunNeverMapsTheWindowLibrary) {
    const fs::path script = "/usr/bin/script";
    if (!fs::exists(script)) GTEST_SKIP() << "no script(1)";
    TempDrive drive;
    copySampleDrive(drive);
    const fs::path reports = drive.path("loader");
    fs::create_directories(reports);
    for (const char* display : {"terminal", ""}) {
        SCOPED_TRACE(std::string("VREN_DISPLAY=") + display);
        const BinaryRun run = runVrenmess(
            drive, {.commandLine = "-qec",
                    .keys = kQuit,
                    .environment = {{"VREN_DISPLAY", display}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""},
                                    {"TERM", "xterm"}, {"LD_DEBUG", "files"},
                                    {"LD_DEBUG_OUTPUT", (reports / "ld").string()}},
                    .moreArguments = {std::string(VRENMESS_BIN) + " '\\GFX\\'", "/dev/null"},
                    .program = script});
        EXPECT_EQ(run.status, 0) << run.errors;
        bool composerSeen = false;
        for (const auto& report : fs::directory_iterator(reports)) {
            const std::string text = readWholeFile(report.path());
            composerSeen = composerSeen || text.find("libspng") != std::string::npos;
            EXPECT_EQ(text.find("vren-window"), std::string::npos) << report.path();
            EXPECT_EQ(text.find("libSDL2"), std::string::npos) << report.path();
        }
        EXPECT_TRUE(composerSeen) << "the composer's own report is among them";
        EXPECT_NE(run.output.find("\x1b["), std::string::npos) << "the picture went to the terminal";
        fs::remove_all(reports);
        fs::create_directories(reports);
    }
}

TEST(WindowModule, AWindowAskedForThatCannotOpenIsOneLineAndStatusTwo) {
    struct Case {
        const char* name;
        InstalledTree::Module module;
        const char* missing;
    };
    const Case cases[] = {
        {"no module", InstalledTree::Module::absent, "vren-window.so"},
        {"no window library", InstalledTree::Module::needsAMissingLibrary, kMissingLibrary},
        // The window library complains about XDG_RUNTIME_DIR on its own.
        {"no display", InstalledTree::Module::asBuilt, "no display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDrive drive;
        copySampleDrive(drive);
        const InstalledTree tree(c.module);
        const BinaryRun run =
            runVrenmess(drive, {.keys = kQuit, .environment = windowEnvironment("sdl"), .program = tree.program()});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(lineCount(run.errors), 1) << run.errors;
        EXPECT_TRUE(run.errors.starts_with("vrenmess: cannot open a window: ")) << run.errors;
        EXPECT_NE(run.errors.find(c.missing), std::string::npos) << run.errors;
        EXPECT_FALSE(drive.exists("VREN/VREN-OUT.DAT"));
    }
}

TEST(WindowModule, TheAutomaticChoiceFallsBackQuietlyWhenNoWindowOpens) {
    for (const auto module : {InstalledTree::Module::absent, InstalledTree::Module::needsAMissingLibrary,
                              InstalledTree::Module::asBuilt}) {
        SCOPED_TRACE(static_cast<int>(module));
        TempDrive drive;
        copySampleDrive(drive);
        const InstalledTree tree(module);
        const auto shot = drive.path("final.png");
        const BinaryRun run = runVrenmess(drive, {.keys = "{F2}Y{ENTER}",
                                                  .screenshot = shot,
                                                  .environment = windowEnvironment(""),
                                                  .program = tree.program()});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        EXPECT_TRUE(drive.exists("VREN/VREN-OUT.DAT")) << "the run went on headless";
        EXPECT_TRUE(fs::exists(shot));
    }
}

}  // namespace
}  // namespace vren::test
