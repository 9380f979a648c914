/*
 * Keeps the text of an unsent message in memory and puts it on disk when asked, by write() in the
 * normal run or by writeKeptDraft() from a handler. The order matters: choose() names the files,
 * keep() or keepTaking() publishes a text through kept_, and before that a write has nothing to
 * do. Drafts of ended sessions come in through claimLeftDrafts(), and each claim lasts until
 * takeOver(), setAside() or releaseClaims() drops it.
 */
#include "platform/draft/draft_store.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>

#include "platform/draft/whole_file.h"

namespace vren {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTextEnd = ".txt";
constexpr std::string_view kLiveEnd = ".live";
constexpr std::size_t kTagDigits = 8;

// A handler is given no object, so it finds the store here; the store constructed last is the one
// it sees.
std::atomic<DraftStore*> liveStore{nullptr};

// Eight hex digits that differ from one session to the next.
std::string sessionTag() {
    std::random_device source;
    char tag[kTagDigits + 1];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(source()));
    return tag;
}

// The session lock beside the draft file "NAME.txt": "NAME.live".
fs::path lockOf(const fs::path& draft) {
    // The last four characters are replaced unchecked, so callers pass only names that end in
    // ".txt".
    std::string name = draft.filename().string();
    name.replace(name.size() - kTextEnd.size(), kTextEnd.size(), kLiveEnd);
    return draft.parent_path() / name;
}

// "PREFIX.txt" (an earlier composer's, of no session) or "PREFIX-TAG.txt".
bool isDraftOf(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(kTextEnd)) return false;
    const std::string_view rest = name.substr(prefix.size(), name.size() - prefix.size() - kTextEnd.size());
    // The length check keeps longer prefixes apart: for "draft-c", "draft-c-0a1b2c3d.txt" leaves
    // nine characters and matches, "draft-c-other.txt" leaves six and does not.
    return rest.empty() || (rest.size() == kTagDigits + 1 && rest[0] == '-');
}

// A regular file of at most kLargestDraft_bytes (a link is followed), read
// whole; none for anything else, a device or a pipe included, before any
// byte of it is read.
std::optional<std::string> readSmallFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kLargestDraft_bytes || ec) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    // One byte over the limit: 65536 bytes read are accepted, 65537 show that the file is too
    // large.
    std::string text(kLargestDraft_bytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the fail and end bits on a normal read, so only bad()
    // counts as an error.
    if (in.bad() || !in.is_open()) return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kLargestDraft_bytes) return std::nullopt;  // it grew since
    return text;
}

bool tooLarge(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec) && fs::file_size(file, ec) > kLargestDraft_bytes && !ec;
}

// A time that cannot be read counts as the oldest, which puts such a draft last in
// claimLeftDrafts().
fs::file_time_type changedAt(const fs::path& file) {
    std::error_code ec;
    const auto at = fs::last_write_time(file, ec);
    return ec ? fs::file_time_type::min() : at;
}

}  // namespace

FoundDraft readDraftFile(const fs::path& file) { return {file, readSmallFile(file), tooLarge(file)}; }

DraftStore::DraftStore(fs::path folder, fs::path base)
    : folder_(std::move(folder)), base_(std::move(base)), folderText_(folder_.string()) {
    liveStore.store(this);
}

DraftStore::~DraftStore() {
    DraftStore* self = this;
    // Clears the pointer only if it still names this store; one constructed later stays
    // registered.
    liveStore.compare_exchange_strong(self, nullptr);
    releaseClaims();
}

void DraftStore::choose(const std::string& prefix) {
    if (folder_.empty()) {
        std::cerr << "vrenmess: the unsent message cannot be kept: neither XDG_STATE_HOME nor HOME is set\n";
        return;
    }
    // Withdrawn before the paths change, so a handler that arrives in between finds no text and
    // writes nothing.
    kept_.store(-1);
    mayBeOnDisk_.store(false);
    file_ = folder_ / (prefix + "-" + sessionTag() + std::string(kTextEnd));
    fileText_ = file_.string();
    temporaryText_ = fileText_ + ".tmp";
    // Handlers have a temporary file of their own: one that interrupts write() must not truncate
    // the file write() is still filling.
    signalTemporaryText_ = fileText_ + ".signal";
}

std::vector<FoundDraft> DraftStore::claimLeftDrafts(const std::string& prefix) {
    std::vector<FoundDraft> found;
    std::error_code ec;
    // A folder that cannot be opened gives an empty range, so no drafts are found.
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const fs::path& file = entry.path();
        if (file == file_ || !isDraftOf(file.filename().string(), prefix)) continue;
        SessionLock claim;
        if (!claim.take(lockOf(file))) continue;  // its session runs, or another claimed it
        // Read only once the claim is held, so another session cannot take the draft over
        // meanwhile.
        found.push_back(readDraftFile(file));
        claims_.emplace_back(file, std::move(claim));
    }
    std::sort(found.begin(), found.end(),
              [](const FoundDraft& a, const FoundDraft& b) { return changedAt(a.file) > changedAt(b.file); });
    return found;
}

void DraftStore::takeOver(const fs::path& left) {
    std::error_code ec;
    // The draft goes before its claim; the other way round, another session could claim it in
    // between.
    fs::remove(left, ec);
    std::erase_if(claims_, [&](const auto& claim) { return claim.first == left; });
}

fs::path DraftStore::setAside(const fs::path& left, std::string_view mark) {
    fs::path aside = left;
    // "NAME.txt" becomes "NAME.txt.set-aside", which isDraftOf() no longer matches.
    aside += std::string(mark);
    std::error_code ec;
    fs::rename(left, aside, ec);
    // Renaming keeps the old modification time, so without this a draft left 40 days ago would go
    // at the next forgetOldSetAside().
    if (!ec) fs::last_write_time(aside, fs::file_time_type::clock::now(), ec);  // its 30 days start now
    std::erase_if(claims_, [&](const auto& claim) { return claim.first == left; });
    return fs::exists(aside, ec) ? aside : fs::path();
}

void DraftStore::releaseClaims() { claims_.clear(); }

void DraftStore::forgetOldSetAside() {
    const auto oldest = fs::file_time_type::clock::now() - std::chrono::hours(24 * kSetAsideDays);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("draft-") || !(name.ends_with(kSetAsideMark) || name.ends_with(kUnreadableMark))) continue;
        std::error_code failed;
        if (changedAt(entry.path()) < oldest) fs::remove(entry.path(), failed);
    }
}

void DraftStore::keep(std::string_view text) {
    if (file_.empty()) return;
    // 0 gives 1, while 1 and -1 give 0: the buffer filled is never the published one.
    const int next = kept_.load() == 0 ? 1 : 0;
    texts_[next].assign(text);
    kept_.store(next, std::memory_order_release);
}

// The swap hands the caller the other buffer, which may still hold an older text.
void DraftStore::keepTaking(std::string& text) {
    if (file_.empty()) return;
    const int next = kept_.load() == 0 ? 1 : 0;  // never the buffer a handler may be reading
    texts_[next].swap(text);
    kept_.store(next, std::memory_order_release);
}

void DraftStore::makeFolders() const {
    std::error_code ec;
    if (!base_.empty() && fs::is_directory(base_, ec)) fs::create_directories(folder_.parent_path(), ec);
    // True only when the folder was made just now, so the permissions of an existing one are left
    // alone.
    if (fs::create_directory(folder_, ec)) fs::permissions(folder_, fs::perms::owner_all, ec);  // the player's alone
}

bool DraftStore::write() {
    // Nothing kept is nothing to write, which is no failure.
    if (!keeps()) return true;
    makeFolders();
    // Locked before the draft appears under its name, so that no other session finds it unlocked
    // and claims it.
    if (!live_.held()) live_.take(lockOf(file_));  // from now on a draft of a running session
    if (writeWith(temporaryText_)) return true;
    if (!complained_) {
        complained_ = true;
        std::cerr << "vrenmess: the unsent message cannot be kept in " << fileText_ << ": " << std::strerror(errno)
                  << "\n";
    }
    return false;
}

void DraftStore::remove() {
    // Withdrawn first, so a handler that comes during the removal does not write the file again.
    kept_.store(-1);
    if (file_.empty() || !mayBeOnDisk_.exchange(false)) return;
    std::error_code ec;
    fs::remove(file_, ec);
}

bool DraftStore::writeWith(const std::string& temporary) const {
    const int kept = kept_.load();
    if (kept < 0) return false;
    mayBeOnDisk_.store(true);
    return writeWholeFile(folderText_.c_str(), fileText_.c_str(), temporary.c_str(), texts_[kept]);
}

bool DraftStore::writeKeptDraft() {
    // A handler may interrupt code that is about to read errno, so the value is put back
    // afterwards.
    const int reason = errno;
    const DraftStore* store = liveStore.load();
    // Makes no use of makeFolders() or the session lock, whose path handling allocates.
    const bool written = store && store->writeWith(store->signalTemporaryText_);
    errno = reason;
    return written;
}

// The pointer is into the store's own string, so it does not outlast the store or another
// choose().
const char* DraftStore::keptDraftPath() {
    const DraftStore* store = liveStore.load();
    return store && !store->file_.empty() ? store->fileText_.c_str() : nullptr;
}

std::vector<StoredDraft> storedDrafts(const fs::path& folder) {
    std::vector<StoredDraft> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("draft-")) continue;
        StoredDraft d{entry.path(), std::nullopt};
        if (name.ends_with(kTextEnd)) {
            d.state = SessionLock::heldElsewhere(lockOf(d.file)) ? DraftFileState::running : DraftFileState::kept;
        } else if (name.ends_with(std::string(kTextEnd) + std::string(kSetAsideMark))) {
            d.state = DraftFileState::setAside;
        } else if (name.ends_with(std::string(kTextEnd) + std::string(kUnreadableMark))) {
            d.state = DraftFileState::unreadable;
        } else {
            // Locks (".live") and temporary files (".tmp", ".signal") share their draft's prefix
            // and are passed over here.
            continue;
        }
        d.text = readSmallFile(d.file);
        found.push_back(std::move(d));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
    return found;
}

}  // namespace vren
