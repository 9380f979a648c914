#include "platform/draft/draft_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "test_platform.h"

namespace vren::test {
namespace {

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class DraftStoreTest : public ::testing::Test {
protected:
    std::filesystem::path folder() const { return home.root() / "state" / "vrenmess"; }
    TempDrive home;
};

TEST_F(DraftStoreTest, WritesOnlyWhatIsKeptWholeAndPrivate) {
    DraftStore store(folder());
    store.choose("draft-1.txt");
    EXPECT_TRUE(store.write()) << "nothing kept: nothing to write";
    EXPECT_FALSE(std::filesystem::exists(folder())) << "no folder until there is a draft";
    EXPECT_FALSE(DraftStore::writeKeptDraft());

    store.keep("first");
    store.keep("second, longer");
    EXPECT_FALSE(std::filesystem::exists(store.file())) << "keeping writes nothing";
    ASSERT_TRUE(store.write());
    EXPECT_EQ(slurp(store.file()), "second, longer");
    EXPECT_EQ(store.read(), "second, longer");
    store.keep("third");
    ASSERT_TRUE(DraftStore::writeKeptDraft()) << "the handlers' way";
    EXPECT_EQ(slurp(store.file()), "third");
    EXPECT_STREQ(DraftStore::keptDraftPath(), store.file().c_str());

    struct stat file{}, place{};
    ASSERT_EQ(::stat(store.file().c_str(), &file), 0);
    ASSERT_EQ(::stat(folder().c_str(), &place), 0);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    EXPECT_EQ(place.st_mode & 07777, 0700u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1) << "no temporary file left";

    store.remove();
    EXPECT_FALSE(std::filesystem::exists(store.file()));
    EXPECT_FALSE(DraftStore::writeKeptDraft()) << "removed: a signal writes nothing again";
    EXPECT_FALSE(std::filesystem::exists(store.file()));
}

TEST_F(DraftStoreTest, AnOldFileOfAnotherModeIsReplacedPrivate) {
    std::filesystem::create_directories(folder());
    std::ofstream(folder() / "draft-1.txt") << "old";
    std::ofstream(folder() / "draft-1.txt.tmp") << "left by a kill";
    ::chmod((folder() / "draft-1.txt.tmp").c_str(), 0644);
    DraftStore store(folder());
    store.choose("draft-1.txt");
    EXPECT_EQ(store.read(), "old");
    store.keep("new");
    ASSERT_TRUE(store.write());
    struct stat file{};
    ASSERT_EQ(::stat(store.file().c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    EXPECT_EQ(slurp(store.file()), "new");
}

TEST_F(DraftStoreTest, WithoutAFolderNothingIsWrittenAnywhere) {
    DraftStore store({});
    store.choose("draft-1.txt");
    store.keep("text");
    EXPECT_FALSE(store.keeps());
    EXPECT_TRUE(store.file().empty());
    EXPECT_FALSE(store.read().has_value());
}

TEST_F(DraftStoreTest, TheListHoldsTheDraftFilesInNameOrder) {
    EXPECT_TRUE(storedDrafts(folder()).empty()) << "no folder, no drafts";
    std::filesystem::create_directories(folder());
    std::ofstream(folder() / "draft-b.txt") << "B";
    std::ofstream(folder() / "draft-a.txt") << "A";
    std::ofstream(folder() / "draft-c.txt.tmp") << "a write cut off";
    std::ofstream(folder() / "notes.txt") << "not ours";
    std::ofstream(folder() / "draft-big.txt") << std::string(65 * 1024, 'x');
    const auto found = storedDrafts(folder());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].file.filename(), "draft-a.txt");
    EXPECT_EQ(found[0].text, "A");
    EXPECT_EQ(found[1].file.filename(), "draft-b.txt");
}

}  // namespace
}  // namespace vren::test
