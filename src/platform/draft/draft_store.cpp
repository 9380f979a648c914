#include "platform/draft/draft_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>

#include "platform/draft/whole_file.h"

namespace vren {
namespace {

// A draft is a few kilobytes; anything much larger is no draft of ours.
constexpr std::uintmax_t kLargestDraft_bytes = 64 * 1024;

std::atomic<DraftStore*> liveStore{nullptr};

// Eight hex digits that differ from one run to the next.
std::string runTag() {
    std::random_device source;
    char tag[9];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(source()));
    return tag;
}

std::optional<std::string> readSmallFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kLargestDraft_bytes) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) return std::nullopt;
    return text;
}

}  // namespace

DraftStore::DraftStore(std::filesystem::path folder) : folder_(std::move(folder)), folderText_(folder_.string()) {
    liveStore.store(this);
}

DraftStore::~DraftStore() {
    DraftStore* self = this;
    liveStore.compare_exchange_strong(self, nullptr);
}

void DraftStore::choose(const std::string& fileName) {
    if (folder_.empty()) {
        std::cerr << "vrenmess: the unsent message cannot be kept: neither XDG_STATE_HOME nor HOME is set\n";
        return;
    }
    kept_.store(-1);
    mayBeOnDisk_.store(true);
    file_ = folder_ / fileName;
    fileText_ = file_.string();
    // Two composers on the same drive and hand-over write the same draft;
    // each has temporary files of its own, so neither writes into the
    // other's half-written one.
    const std::string own = "." + runTag();
    temporaryText_ = fileText_ + own + ".tmp";
    signalTemporaryText_ = fileText_ + own + ".signal";
}

std::optional<std::string> DraftStore::read() const {
    if (file_.empty()) return std::nullopt;
    return readSmallFile(file_);
}

void DraftStore::keep(std::initializer_list<std::string_view> pieces) {
    if (file_.empty()) return;
    const int next = kept_.load() == 0 ? 1 : 0;
    std::string& text = texts_[next];
    text.clear();
    for (const std::string_view piece : pieces) text.append(piece);
    kept_.store(next, std::memory_order_release);
}

bool DraftStore::write() {
    if (!keeps()) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder_.parent_path(), ec);
    if (writeWith(temporaryText_)) return true;
    if (!complained_) {
        complained_ = true;
        std::cerr << "vrenmess: the unsent message cannot be kept in " << fileText_ << ": " << std::strerror(errno)
                  << "\n";
    }
    return false;
}

void DraftStore::remove() {
    kept_.store(-1);
    if (file_.empty() || !mayBeOnDisk_.exchange(false)) return;
    std::error_code ec;
    std::filesystem::remove(file_, ec);
}

std::filesystem::path DraftStore::setAside(const std::string& suffix) {
    if (file_.empty()) return {};
    std::filesystem::path aside = file_;
    aside += suffix;
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    return ec ? std::filesystem::path() : aside;
}

bool DraftStore::writeWith(const std::string& temporary) const {
    const int kept = kept_.load();
    if (kept < 0) return false;
    mayBeOnDisk_.store(true);
    return writeWholeFile(folderText_.c_str(), fileText_.c_str(), temporary.c_str(), texts_[kept]);
}

bool DraftStore::writeKeptDraft() {
    const int reason = errno;
    const DraftStore* store = liveStore.load();
    const bool written = store && store->writeWith(store->signalTemporaryText_);
    errno = reason;
    return written;
}

const char* DraftStore::keptDraftPath() {
    const DraftStore* store = liveStore.load();
    return store && !store->file_.empty() ? store->fileText_.c_str() : nullptr;
}

std::vector<StoredDraft> storedDrafts(const std::filesystem::path& folder) {
    std::vector<StoredDraft> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("draft-") || !name.ends_with(".txt")) continue;
        if (auto text = readSmallFile(entry.path())) found.push_back({entry.path(), std::move(*text)});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
    return found;
}

}  // namespace vren
