// One drive check in progress: a composer on a platform that shows nothing
// and gets no keys, over the drive to check, and the report it fills. Each
// step of the composer runs through attempt(): the FailureStop it throws
// becomes one problem, so the check goes on past it. Used by the image and
// record-file checks, in the order a run reads the drive.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/composer.h"
#include "drive_check.h"
#include "platform/assembled_platform.h"
#include "platform/run_end.h"

namespace vren::records {

// What the run finds in the configuration file: an absent one it creates
// empty, so that every player then gets a stock face.
enum class Configuration { absent, readable, unreadable };

class CheckRun {
public:
    CheckRun(const std::filesystem::path& driveRoot, const std::string& commandLine);

    Composer& composer() { return composer_; }
    Files& files() { return host_.assembled.files; }

    // The host path of a DOS path; empty when the name is no valid one.
    std::filesystem::path hostPath(const std::string& dosPath);
    bool existsOnDrive(const std::string& dosPath);

    void problem(const std::string& dosPath, std::string failure, std::string detail = {});
    void note(const std::string& dosPath, std::string what);

    // Runs one step of the composer with no file open before or after; a
    // failure stop becomes a problem of `dosPath`. True when it went through.
    template <typename Step>
    bool attempt(const std::string& dosPath, Step step, const std::string& detail = {}) {
        try {
            files().closeAllFiles();
            step();
            files().closeAllFiles();
            return true;
        } catch (const FailureStop& stop) {
            files().closeAllFiles();
            problem(dosPath, stop.text, detail);
            return false;
        }
    }

    DriveReport takeReport() { return std::move(report_); }

private:
    struct Host {
        explicit Host(const std::filesystem::path& root);
        Screen screen;
        std::unique_ptr<Backend> backend;
        NoKeys keys;
        SilentConsole console;
        AssembledPlatform assembled;
    };

    Host host_;
    Composer composer_;
    DriveReport report_;
};

}  // namespace vren::records
