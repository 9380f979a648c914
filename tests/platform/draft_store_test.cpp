/*
 * Takes drafts through their life in a temporary folder: kept in memory, written to disk, left by
 * a session that ended, claimed by a later one, then taken over, set aside or dropped for age. A
 * DraftStore object stands for a session, so destroying it ends that session, and several in one
 * process act as sessions running side by side. A store is told its name with choose before it
 * keeps or writes anything. The static calls work without a store in hand, on the draft kept last.
 */
#include "platform/draft/draft_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "test_platform.h"

namespace vren::test {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so the bytes come back unchanged. A missing file gives an empty string, so a
// test that cares whether the file is there asks that separately.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Sorted because a folder is listed in no set order. With the error code, a missing folder gives
// an empty list and no exception.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class DraftStoreTest : public ::testing::Test {
protected:
    // Two levels below the base `home.root()`, so the first write has to make both folders.
    fs::path folder() const { return home.root() / "state" / "vrenmess"; }
    // A store as a session of its own has it, its draft written.
    std::unique_ptr<DraftStore> session(const std::string& text) {
        // Handing back the pointer lets a test choose when the session ends: reset() ends it and
        // leaves the draft on disk.
        auto store = std::make_unique<DraftStore>(folder(), home.root());
        store->choose("draft-1");
        store->keep(text);
        EXPECT_TRUE(store->write());
        return store;
    }
    TempDrive home;
};

TEST_F(DraftStoreTest, WritesOnlyWhatIsKeptWholeAndPrivate) {
    DraftStore store(folder(), home.root());
    store.choose("draft-1");
    EXPECT_TRUE(store.file().filename().string().starts_with("draft-1-")) << store.file();
    EXPECT_TRUE(store.write()) << "nothing kept: nothing to write";
    EXPECT_FALSE(fs::exists(folder())) << "no folder until there is a draft";
    // The two calls answer differently when nothing is kept: write() reports that nothing failed,
    // this one that no draft was written.
    EXPECT_FALSE(DraftStore::writeKeptDraft());

    store.keep("first");
    // Replaces the first text; only the latest is written.
    store.keep("second, longer");
    EXPECT_FALSE(fs::exists(store.file())) << "keeping writes nothing";
    ASSERT_TRUE(store.write());
    EXPECT_EQ(slurp(store.file()), "second, longer");
    // Shorter than the text on disk, so the comparison below would also show a leftover tail of
    // the old draft.
    store.keep("third");
    ASSERT_TRUE(DraftStore::writeKeptDraft()) << "the handlers' way";
    EXPECT_EQ(slurp(store.file()), "third");
    EXPECT_STREQ(DraftStore::keptDraftPath(), store.file().c_str());

    struct stat file{}, place{};
    ASSERT_EQ(::stat(store.file().c_str(), &file), 0);
    ASSERT_EQ(::stat(folder().c_str(), &place), 0);
    // The mask drops the file type and keeps the permission bits along with set-user, set-group
    // and sticky, so these have to be clear too.
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    EXPECT_EQ(place.st_mode & 07777, 0700u);
    // The lock has the draft's name with ".txt", its last four characters, changed to ".live". It
    // sorts before the draft, as the expected list has it.
    std::string live = store.file().filename().string();
    live.replace(live.size() - 4, 4, ".live");
    EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{live, store.file().filename().string()}))
        << "the draft and its session's lock, no temporary file";

    store.remove();
    EXPECT_FALSE(fs::exists(store.file()));
    EXPECT_FALSE(DraftStore::writeKeptDraft()) << "removed: a signal writes nothing again";
    EXPECT_FALSE(fs::exists(store.file()));
}

// Two sessions on one drive and hand-over: each its own file; a running
// session's draft is nobody else's; once it has ended, one later session
// claims it, and a second meanwhile does not.
TEST_F(DraftStoreTest, ASessionsDraftIsClaimedOnlyOnceItHasEnded) {
    auto first = session("first's");
    auto second = session("second's");
    EXPECT_NE(first->file(), second->file());
    // Copied now, because the store that knows the path is destroyed further down.
    const fs::path firstFile = first->file();

    DraftStore later(folder(), home.root());
    later.choose("draft-1");
    EXPECT_TRUE(later.claimLeftDrafts("draft-1").empty()) << "both sessions run";
    // Ends the first session only. The second still runs, so exactly one draft can be claimed
    // afterwards.
    first.reset();
    const auto claimed = later.claimLeftDrafts("draft-1");
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0].file, firstFile);
    EXPECT_EQ(claimed[0].text, "first's");
    EXPECT_TRUE(later.claimLeftDrafts("draft-2").empty()) << "another drive's or hand-over's";

    DraftStore meanwhile(folder(), home.root());
    meanwhile.choose("draft-1");
    EXPECT_TRUE(meanwhile.claimLeftDrafts("draft-1").empty()) << "claimed already";
    // Gives up the claim but leaves the file, so the other store can claim the same draft at once.
    later.releaseClaims();
    EXPECT_EQ(meanwhile.claimLeftDrafts("draft-1").size(), 1u) << "left for a later run";
    // Taking over removes the old file, which is why it comes only after a successful claim.
    meanwhile.takeOver(firstFile);
    EXPECT_FALSE(fs::exists(firstFile));
}

TEST_F(DraftStoreTest, ASetAsideDraftIsOfferedNoMoreAndGoesAfterThirtyDays) {
    // Each store is destroyed as soon as it has written, leaving two drafts whose sessions have
    // ended.
    session("declined").reset();
    session("old one").reset();
    DraftStore store(folder(), home.root());
    store.choose("draft-1");
    const auto claimed = store.claimLeftDrafts("draft-1");
    ASSERT_EQ(claimed.size(), 2u);
    const fs::path aside = store.setAside(claimed[0].file, kSetAsideMark);
    EXPECT_EQ(aside.string(), claimed[0].file.string() + ".set-aside");
    // Compared with the claimed text and not with a literal, since the test relies on no order
    // between the two claims.
    EXPECT_EQ(slurp(aside), *claimed[0].text) << "nothing is lost";
    const fs::path old = store.setAside(claimed[1].file, kUnreadableMark);
    // Age is read from the file's modification time, so moving it back 31 days puts this draft
    // just past the limit while the other stays fresh.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(24 * 31));
    // With the claims given up, the empty answer that follows can only come from the changed
    // names.
    store.releaseClaims();
    EXPECT_TRUE(store.claimLeftDrafts("draft-1").empty()) << "set aside: offered no more";
    store.forgetOldSetAside();
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_FALSE(fs::exists(old)) << "set aside 31 days ago";
}

// The folders below the base are made; the base and what is above it never.
TEST_F(DraftStoreTest, NoFolderAboveTheBaseIsMade) {
    // The second argument is the base. It does not exist, so the write has to fail and not create
    // it.
    DraftStore homeless(home.root() / "gone" / ".local" / "state" / "vrenmess", home.root() / "gone");
    homeless.choose("draft-1");
    homeless.keep("text");
    EXPECT_FALSE(homeless.write());
    EXPECT_FALSE(fs::exists(home.root() / "gone"));
    DraftStore housed(home.root() / "home" / ".local" / "state" / "vrenmess", home.root() / "home");
    // Made after the store: the base has to be there by the time of the write, not when the store
    // is built.
    fs::create_directory(home.root() / "home");
    housed.choose("draft-1");
    housed.keep("text");
    EXPECT_TRUE(housed.write());
    EXPECT_EQ(slurp(housed.file()), "text");
}

TEST_F(DraftStoreTest, WithoutAFolderNothingIsWrittenAnywhere) {
    // An empty folder path turns keeping off: choose and keep may still be called, but there is no
    // file name.
    DraftStore store({});
    store.choose("draft-1");
    store.keep("text");
    EXPECT_FALSE(store.keeps());
    EXPECT_TRUE(store.file().empty());
}

TEST_F(DraftStoreTest, TheListHoldsTheDraftFilesInNameOrderWithTheirState) {
    EXPECT_TRUE(storedDrafts(folder()).empty()) << "no folder, no drafts";
    fs::create_directories(folder());
    std::ofstream(folder() / "draft-b.txt") << "B";
    std::ofstream(folder() / "draft-a.txt.set-aside") << "A";
    std::ofstream(folder() / "draft-c.txt.tmp") << "a write cut off";
    std::ofstream(folder() / "notes.txt") << "not ours";
    // 65 x 1024 = 66,560 bytes, past what a draft may hold. Such a file is still listed, only
    // without its text.
    std::ofstream(folder() / "draft-d.txt") << std::string(65 * 1024, 'x');
    const auto running = session("running");
    const auto found = storedDrafts(folder());
    // The folder now holds seven files. The cut-off write, the notes and the running session's
    // lock are left out, which leaves four.
    ASSERT_EQ(found.size(), 4u);
    // "draft-1-" is eight characters long, so substr(8) is the part that belongs to this session.
    // The digit sorts before the letters, which puts this draft first.
    EXPECT_EQ(found[0].file.filename(), "draft-1-" + running->file().filename().string().substr(8));
    EXPECT_EQ(found[0].state, DraftFileState::running);
    EXPECT_EQ(found[1].file.filename(), "draft-a.txt.set-aside");
    EXPECT_EQ(found[1].state, DraftFileState::setAside);
    EXPECT_EQ(found[2].text, "B");
    EXPECT_EQ(found[2].state, DraftFileState::kept);
    EXPECT_EQ(found[3].text, std::nullopt) << "larger than any draft";
    EXPECT_TRUE(readDraftFile(folder() / "draft-d.txt").tooLarge);
    // This device has no end, so reading it through to learn its size would not finish.
    EXPECT_FALSE(readDraftFile("/dev/zero").text.has_value()) << "refused before a byte is read";
}

}  // namespace
}  // namespace vren::test
