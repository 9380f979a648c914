// What the bridge (`vrenmess --bridge FOLDER`) needs of the host: waiting
// for a change in FOLDER or for Ctrl-C without using the processor, reading
// the exchange file and rewriting part of it in place, and starting the
// composer (this very program, nothing else, no shell) as a child, waiting
// for it and bringing its window to the front.
// One bridge serves a folder: the host claims it for as long as it lives.
//
// Waiting: inotify on Linux, a change notification on Windows; where the
// folder's changes cannot be announced (another system, a network file
// system whose writers are elsewhere) announced() is false and the caller
// looks at a slow pace. Ctrl-C (and SIGTERM, or closing the console) only
// marks the bridge as interrupted and ends the wait at hand: the caller
// decides when to stop. The implementation is in posix/ or windows/.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vren {

// The exchange file's bytes and how long ago it was last written.
struct ExchangeFile {
    std::string bytes;
    std::chrono::milliseconds age{0};
};

// One run of the composer: its argument, its current folder and its drive.
struct ComposerCall {
    std::string argument;               // the command line, one argument
    std::filesystem::path folder;       // the working folder, inside `drive`
    std::filesystem::path drive;        // VREN_DRIVE of the run
};

class BridgeHost {
public:
    explicit BridgeHost(const std::filesystem::path& folder);
    ~BridgeHost();
    BridgeHost(const BridgeHost&) = delete;
    BridgeHost& operator=(const BridgeHost&) = delete;

    // False when another bridge holds the folder (its real place, however
    // named): two bridges would both serve every call. The claim lasts as
    // long as this host and leaves nothing on the drive.
    bool servesAlone() const;
    // Whether changes in the folder end wait() as they happen.
    bool announced() const;
    // Until the folder changes, Ctrl-C, or `timeout` (none: no limit).
    void wait(std::optional<std::chrono::milliseconds> timeout);
    bool interrupted() const;

    // The composer for `call`; an empty text when it started, else why not.
    std::string startComposer(const ComposerCall& call);
    // The composer's exit status once it has ended (255 for a crash), or
    // nothing when `timeout` passed first. Ctrl-C does not end this wait.
    std::optional<int> waitForComposer(std::chrono::milliseconds timeout);
    // Its window in front, with the keyboard focus; false while it has
    // none yet (the caller tries again a little later).
    bool bringComposerToFront();

private:
    struct System;
    std::unique_ptr<System> system_;
};

// The file's bytes (at most `limit_bytes` + 1, so a longer one shows it is
// longer), or nothing when there is none or it is no plain file (a link).
// The file is opened once, never through a link, and read through that
// opening, so a link put in its place meanwhile is never followed.
std::optional<ExchangeFile> readExchangeFile(const std::filesystem::path& file, std::size_t limit_bytes);
// Writes `bytes` at `offset` of an existing plain file (no link) that is
// exactly `file_bytes` long, never creating, lengthening nor shortening it;
// false when that fails.
bool rewriteInPlace(const std::filesystem::path& file, std::size_t file_bytes, std::size_t offset,
                    std::string_view bytes);
// An existing folder whose real place (links followed) lies inside `root`'s.
bool folderInside(const std::filesystem::path& root, const std::filesystem::path& folder);
// `folder` made absolute from the current folder, when it is an existing folder.
std::optional<std::filesystem::path> absoluteFolder(const std::filesystem::path& folder);

}  // namespace vren
