// The exchange file's own calls: written only in place, in a plain file of
// exactly its size, never through a link nor into anything else.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "platform/bridge/bridge_host.h"
#include "test_platform.h"

namespace vren {
namespace {

constexpr std::size_t kSize = 512;

struct Target {
    const char* name;
    std::string bytes;  // the file's bytes before the write
};

TEST(BridgeHost, RewritesInPlaceOnlyAFileOfExactlyItsSize) {
    const Target targets[] = {
        {"short: never made longer", std::string(300, 'A')},
        {"long: never cut", std::string(kSize + 1, 'A')},
        {"empty", ""},
    };
    test::TempDrive drive;
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        drive.write("X", target.bytes);
        EXPECT_FALSE(rewriteInPlace(drive.path("X"), kSize, 256, std::string(256, 'B')));
        EXPECT_EQ(drive.read("X"), target.bytes);
    }
    drive.write("X", std::string(kSize, 'A'));
    EXPECT_TRUE(rewriteInPlace(drive.path("X"), kSize, 256, std::string(256, 'B')));
    EXPECT_EQ(drive.read("X"), std::string(256, 'A') + std::string(256, 'B'));
    EXPECT_FALSE(rewriteInPlace(drive.path("X"), kSize, 300, std::string(256, 'C')));  // would run past its end
    EXPECT_FALSE(rewriteInPlace(drive.path("NONE"), kSize, 0, "C"));
    EXPECT_FALSE(drive.exists("NONE"));
}

TEST(BridgeHost, NeverReadsNorWritesThroughALinkNorIntoAFifo) {
    test::TempDrive drive;
    drive.write("target", std::string(kSize, 'A'));
    std::filesystem::create_symlink(drive.path("target"), drive.path("LINK"));
    EXPECT_EQ(readExchangeFile(drive.path("LINK"), kSize), std::nullopt);
    EXPECT_FALSE(rewriteInPlace(drive.path("LINK"), kSize, 0, "B"));
    EXPECT_EQ(drive.read("target"), std::string(kSize, 'A'));
    ASSERT_EQ(::mkfifo(drive.path("FIFO").c_str(), 0600), 0);
    EXPECT_EQ(readExchangeFile(drive.path("FIFO"), kSize), std::nullopt);  // and does not hang
    EXPECT_FALSE(rewriteInPlace(drive.path("FIFO"), kSize, 0, "B"));
}

TEST(BridgeHost, ReadsAtMostOneByteMoreThanTheLimit) {
    test::TempDrive drive;
    drive.write("X", std::string(kSize + 100, 'A'));
    const auto read = readExchangeFile(drive.path("X"), kSize);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytes.size(), kSize + 1);
    EXPECT_LT(read->age, std::chrono::minutes(1));
}

}  // namespace
}  // namespace vren
