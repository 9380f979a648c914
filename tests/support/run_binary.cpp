/*
 * Runs the vrenmess program as a child process on a temporary drive, and turns its screenshots
 * back into colour indices. runVrenmess makes a work folder beside the drive, prepares the key
 * script, environment and arguments, and forks. The child redirects its streams, takes on the
 * limits and the user, and executes the program; the parent waits, reads the captured outputs and
 * removes the folder. readScreenshot maps PNG pixels to palette indices, which screenFromShot
 * paints onto a Screen.
 */
#include "run_binary.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/picture/png_file.h"
#include "test_helpers.h"

#ifndef VRENMESS_BIN
#define VRENMESS_BIN "vrenmess"
#endif
#ifndef SAMPLE_DRIVE
#define SAMPLE_DRIVE "sample-drive"
#endif

extern char** environ;

namespace vren::test {
namespace {

std::vector<std::string> childEnvironment(const TempDrive& drive, const RunOptions& o,
                                          const std::filesystem::path& keys, const std::filesystem::path& state) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Inherited VREN_ variables are left out, so settings in the tester's shell cannot reach
        // the run. The name ends at the first "=": A=b=c gives A and b=c.
        if (!entry.starts_with("VREN_")) env[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
    }
    env["VREN_DRIVE"] = drive.root().string();
    env["VREN_DISPLAY"] = "headless";
    env["XDG_STATE_HOME"] = state.string();
    if (!o.noScript) env["VREN_KEYS"] = keys.string();
    if (!o.clock.empty()) env["VREN_CLOCK"] = o.clock;
    if (!o.screenshot.empty()) env["VREN_SCREENSHOT"] = o.screenshot.string();
    // These come last, so a test can replace any value set above; the map keeps one value for each
    // name.
    for (const auto& [k, v] : o.environment) env[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : env) out.push_back(k + "=" + v);
    return out;
}

bool dropTo(const HostUser& user) {
    // The groups must change before the user: after setuid to an ordinary user the process may no
    // longer change them.
    return ::setgroups(user.groups.size(), user.groups.data()) == 0 && ::setgid(user.gid) == 0 &&
           ::setuid(user.uid) == 0;
}

// The program to run. Another user may not reach the build tree (a checkout
// in a private folder), so a run as another user gets a copy beside the
// drive, where that user can reach the drive itself.
std::filesystem::path programFor(const RunOptions& o, const std::filesystem::path& work) {
    const std::filesystem::path program = o.program.empty() ? std::filesystem::path(VRENMESS_BIN) : o.program;
    if (!o.user) return program;
    const auto copy = work / program.filename();
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    using std::filesystem::perms;
    // The other user has to pass through this folder to reach the copy; writing stays with the
    // owner.
    std::filesystem::permissions(work, perms::owner_all | perms::group_read | perms::group_exec |
                                           perms::others_read | perms::others_exec);
    return copy;
}

}  // namespace

BinaryRun runVrenmess(const TempDrive& drive, const RunOptions& o) {
    // A folder of its own for each run: several may run on one drive at once.
    static std::atomic<int> runs{0};
    const auto work =
        drive.root().parent_path() / (drive.root().filename().string() + "-run" + std::to_string(runs++));
    std::filesystem::create_directories(work);
    const auto keys = work / "keys.txt", out = work / "stdout.txt", err = work / "stderr.txt";
    // The unnamed stream closes at the end of this statement, so the script is written out before
    // the child starts.
    std::ofstream(keys, std::ios::binary) << o.keys;
    // A state folder of the run's own, gone with it, unless the test names one.
    const auto state = work / "state";
    std::filesystem::create_directories(state);
    // The test's own user made this folder, so another user must be given it to be able to write
    // there.
    if (o.user && ::chown(state.c_str(), o.user->uid, o.user->gid) != 0) throw std::runtime_error("chown failed");

    std::vector<std::string> env = childEnvironment(drive, o, keys, state);
    // envp points into the strings of env, as argv does into arguments, so neither vector may
    // change before the fork. execve needs the null pointer at the end of both.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // No shell takes part: commandLine arrives as one argument, spaces included, and even when it
    // is empty.
    std::vector<std::string> arguments{programFor(o, work).string(), o.commandLine};
    arguments.insert(arguments.end(), o.moreArguments.begin(), o.moreArguments.end());
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::filesystem::path cwd = o.workingDirectory.empty() ? drive.root() : o.workingDirectory;

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        // The output files are opened before the change of user, who has no right to create files
        // in the work folder.
        const int o1 = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int o2 = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0), ::dup2(o1, 1), ::dup2(o2, 2);
        // The child leaves by _exit, so it neither runs the test program's exit handlers nor
        // flushes buffers copied by the fork. Status 126 means the working directory failed, 125
        // the change of user and 127 the execve.
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        // The limit also holds for the captured outputs, since standard output and standard error
        // are regular files here.
        if (o.fileSizeLimitBytes >= 0) {
            const rlimit limit{static_cast<rlim_t>(o.fileSizeLimitBytes), static_cast<rlim_t>(o.fileSizeLimitBytes)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (o.memoryLimitBytes >= 0 && !kSanitized) {
            const rlimit limit{static_cast<rlim_t>(o.memoryLimitBytes), static_cast<rlim_t>(o.memoryLimitBytes)};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (o.umask >= 0) ::umask(static_cast<mode_t>(o.umask));
        if (o.user && !dropTo(*o.user)) ::_exit(125);
        ::alarm(60);  // never hang a test run
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    BinaryRun run;
    // Exit codes end at 255, so 1000 and more marks a death by signal: signal 9 gives 1009. A run
    // stopped by the 60-second alarm shows up this way too.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    // Both outputs must be read before remove_all deletes them with the work folder.
    run.output = readWholeFile(out);
    run.errors = readWholeFile(err);
    std::filesystem::remove_all(work);
    return run;
}

void copySampleDrive(const TempDrive& drive) {
    std::filesystem::copy(SAMPLE_DRIVE, drive.root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

std::vector<std::uint8_t> readScreenshot(const std::filesystem::path& png) {
    const RgbImage image = readPng(png);
    std::vector<std::uint8_t> indices;
    indices.reserve(image.pixels.size());
    for (std::uint32_t rgb : image.pixels) {
        // 255 stays for a pixel whose colour is not in the palette. The search runs on after a
        // match, so the last of two equal palette entries would win.
        std::uint8_t index = 255;
        for (int i = 0; i < 16; ++i) {
            if (kPalette[i] == rgb) index = static_cast<std::uint8_t>(i);
        }
        indices.push_back(index);
    }
    return indices;
}

Screen screenFromShot(const std::filesystem::path& png) {
    const std::vector<std::uint8_t> pixels = readScreenshot(png);
    Screen screen;
    // The loop below reads one index for each screen pixel, so a shot of another size must not get
    // there.
    if (pixels.size() != std::size_t(kScreenWidth) * kScreenHeight) {
        ADD_FAILURE() << "no screenshot " << png;
        return screen;
    }
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        screen.fillBox(i % kScreenWidth, i / kScreenWidth, i % kScreenWidth, i / kScreenWidth, pixels[i]);
    }
    return screen;
}

}  // namespace vren::test
