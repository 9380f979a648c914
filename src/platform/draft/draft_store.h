// Where the drafts of unsent messages are kept: one folder of the player's
// own (vrenmess/ in $XDG_STATE_HOME, by default ~/.local/state), never the
// drive, so the game system's folders stay as the composer leaves them.
// Each draft is one file, mode 0600, always written whole: a temporary file
// beside it, renamed over it.
//
// The logic keeps the store current (keep() after every key, with the line
// being typed in its place) and asks for a write where a line is left; what
// ends the run from outside (a signal, a lost display) writes the kept text
// through writeKeptDraft(), which uses only calls that are safe in a signal
// handler: the text is prepared beforehand, in one of two buffers, and
// published by an atomic switch, so a handler never sees half of it.
#pragma once

#include <array>
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vren {

class DraftStore {
public:
    // `folder` empty: no place for drafts was found; nothing is ever written.
    explicit DraftStore(std::filesystem::path folder);
    ~DraftStore();
    DraftStore(const DraftStore&) = delete;
    DraftStore& operator=(const DraftStore&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // The draft file of this run, by its name in the folder. Until one is
    // chosen nothing is written.
    void choose(const std::string& fileName);
    // The chosen file; empty when none is chosen or there is no folder.
    std::filesystem::path file() const { return file_; }

    // The chosen file's text, when it exists and can be read.
    std::optional<std::string> read() const;
    // Makes `text` (or the pieces joined) what a write puts in the file;
    // writes nothing.
    void keep(std::string_view text) { keep({text}); }
    void keep(std::initializer_list<std::string_view> pieces);
    bool keeps() const { return kept_.load() >= 0; }
    // Writes the kept text now. A failure is one line on standard error
    // (only the first of a run) and false; the run goes on.
    bool write();
    // Forgets the kept text and removes the chosen file (a system call only
    // when the file may be there).
    void remove();
    // Renames the chosen file to the same name with `suffix` added, out of
    // the way of this run's drafts; the new path, or empty when it failed.
    std::filesystem::path setAside(const std::string& suffix);

    // For the handlers: writes the text of the store that lives now, with
    // calls that are safe in a signal handler. False when there is none or
    // the write failed.
    static bool writeKeptDraft();
    // The chosen file of the store that lives now, or nullptr.
    static const char* keptDraftPath();

private:
    bool writeWith(const std::string& temporary) const;

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::string folderText_, fileText_, temporaryText_, signalTemporaryText_;
    std::array<std::string, 2> texts_;
    std::atomic<int> kept_{-1};  // the buffer that holds the kept text, -1 none
    mutable std::atomic<bool> mayBeOnDisk_{true};  // until a removal says it is not
    bool complained_ = false;
};

// A draft file found in the folder: its path and its text.
struct StoredDraft {
    std::filesystem::path file;
    std::string text;
};
// The draft files in `folder` ("draft-*.txt"), in name order; none when the
// folder is missing.
std::vector<StoredDraft> storedDrafts(const std::filesystem::path& folder);

}  // namespace vren
