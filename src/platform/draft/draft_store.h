// Where the drafts of unsent messages are kept: one folder of the player's
// own (vrenmess/ in $XDG_STATE_HOME, by default ~/.local/state), never the
// drive, so the game system's folders stay as the composer leaves them.
//
// Each session has a draft file of its own, "PREFIX-TAG.txt" (the prefix
// names the drive and hand-over, draftFilePrefix in core/draft.h; the tag is
// the session's), mode 0600, always written whole: a temporary file beside
// it, renamed over it. Beside it, "PREFIX-TAG.live" is the session's lock
// (session_lock.h), held from its first write to its end: a draft whose lock
// nobody holds is one its session has left. A later session claims such a
// draft by taking its lock, and then takes it over, sets it aside (renamed
// to end in ".set-aside" or ".unreadable", gone after kSetAsideDays) or
// leaves it for a later run.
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

#include "platform/draft/session_lock.h"

namespace vren {

// A draft is a few kilobytes; anything much larger is no draft of ours.
inline constexpr std::uintmax_t kLargestDraft_bytes = 64 * 1024;
inline constexpr int kSetAsideDays = 30;
inline constexpr std::string_view kSetAsideMark = ".set-aside";
inline constexpr std::string_view kUnreadableMark = ".unreadable";

// A draft file as found: its path and its text, none when it is larger than
// any draft (tooLarge) or cannot be read.
struct FoundDraft {
    std::filesystem::path file;
    std::optional<std::string> text;
    bool tooLarge = false;
};

// One draft file, read as the store reads it: a regular file of at most
// kLargestDraft_bytes, anything else refused before a byte is read.
FoundDraft readDraftFile(const std::filesystem::path& file);

class DraftStore {
public:
    // `folder` empty: no place for drafts was found; nothing is ever written.
    // `base`: the folder that must exist for the store to make `folder` and
    // the folders between; none above it is ever made.
    explicit DraftStore(std::filesystem::path folder, std::filesystem::path base = {});
    ~DraftStore();
    DraftStore(const DraftStore&) = delete;
    DraftStore& operator=(const DraftStore&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // This session's draft file, "PREFIX-TAG.txt". Until one is chosen
    // nothing is written.
    void choose(const std::string& prefix);
    // The chosen file; empty when none is chosen or there is no folder.
    std::filesystem::path file() const { return file_; }

    // The drafts of `prefix` that other sessions left, newest first, each
    // claimed for this session until it is settled (below) or the store goes.
    std::vector<FoundDraft> claimLeftDrafts(const std::string& prefix);
    // A claimed draft whose text this session has taken: it goes.
    void takeOver(const std::filesystem::path& left);
    // Renames a claimed draft to end in `mark`, out of every session's way,
    // its time now; the new path, or empty when it failed.
    std::filesystem::path setAside(const std::filesystem::path& left, std::string_view mark);
    // Lets go of every claim still held: those drafts wait for a later run.
    void releaseClaims();
    // Removes the set-aside drafts older than kSetAsideDays.
    void forgetOldSetAside();

    // Makes `text` what a write puts in the file; writes nothing.
    void keep(std::string_view text);
    // The same, taking the text over without a copy; `text` gets back the
    // room of an earlier one (after every key).
    void keepTaking(std::string& text);
    bool keeps() const { return kept_.load() >= 0; }
    // Writes the kept text now. A failure is one line on standard error
    // (only the first of a run) and false; the run goes on.
    bool write();
    // Forgets the kept text and removes the chosen file (a system call only
    // when the file may be there).
    void remove();

    // For the handlers: writes the text of the store that lives now, with
    // calls that are safe in a signal handler. False when there is none or
    // the write failed.
    static bool writeKeptDraft();
    // The chosen file of the store that lives now, or nullptr.
    static const char* keptDraftPath();

private:
    bool writeWith(const std::string& temporary) const;
    void makeFolders() const;

    std::filesystem::path folder_, base_;
    std::filesystem::path file_;
    std::string folderText_, fileText_, temporaryText_, signalTemporaryText_;
    std::array<std::string, 2> texts_;
    std::atomic<int> kept_{-1};  // the buffer that holds the kept text, -1 none
    mutable std::atomic<bool> mayBeOnDisk_{false};  // set before a write, cleared by a removal
    bool complained_ = false;
    SessionLock live_;
    std::vector<std::pair<std::filesystem::path, SessionLock>> claims_;
};

// What a draft file in the folder is to the listing.
enum class DraftFileState { kept, running, setAside, unreadable };
struct StoredDraft {
    std::filesystem::path file;
    std::optional<std::string> text;  // none: larger than any draft, or unreadable
    DraftFileState state = DraftFileState::kept;
};
// The draft files in `folder` ("draft-*.txt", and those set aside), in name
// order; none when the folder is missing.
std::vector<StoredDraft> storedDrafts(const std::filesystem::path& folder);

}  // namespace vren
