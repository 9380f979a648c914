// A whole reply, as the game system runs it: an incoming message in
// \VREN\VREN-IN.DAT, the composer quoting it, the player accepting it with
// F2, Y and a key, and \VREN\VREN-OUT.DAT holding exactly the record the game
// system expects.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "exchange/message_id.h"
#include "image_fixtures.h"
#include "reply_fixture.h"
#include "run_binary.h"
#include "test_helpers.h"
#include "core/config_file.h"

namespace vren::test {
namespace {


// Runs the composer on an incoming message with scripted keys and checks what becomes of
// VREN-OUT.DAT: the exact record after an accept, no file after a quit, the old bytes after a
// failed write. A test changes an Incoming where needed, stores it with handover, starts the
// program and compares out() with outgoingRecord. Loops whose cases alter the drive call SetUp
// again, because the fixture prepares it just once per test.
TEST_F(Reply, TheOutgoingRecordByteForByte) {
    Random same;
    same.seedRandom(14 * 3600 + 5 * 60 + 9);  // the program seeds with the fixed clock's seconds
    const std::string freshId = messageIdText("14:05:09", same.randomFraction());
    const std::string ownLong = "MARGOT DE VRIES-VAN HOUTE";  // 25 characters
    std::string fullQuote;  // 19 lines of "*>" and 68 characters
    for (int k = 0; k < 19; ++k) fullQuote += "*>" + std::string(68, 'x');

    struct Case {
        const char* name;
        // The function may edit the message and, through Reply&, the configuration; config is
        // public in the fixture because protected members can't be reached through a base
        // reference here.
        std::function<void(Incoming&, Reply&)> change;
        std::string expectedText;
        // Rows that leave out the last two members get DESMOND and a plain accept.
        std::string expectedAddressee = "DESMOND";
        std::string keys = kAccept;
    };
    // Sender and addressee change places in the reply. Date and identifier are made fresh only
    // when both are empty; if one alone is empty it stays so, leaving two colons in a row.
    const Case cases[] = {
        {"a reply carries date and identifier", [](Incoming&, Reply&) {},
         "VREN CONQUEST:GAME 0042:22-12-93:09.41.27.18305:0:M:MESS=1:MARGOT:DESMOND:THE NORTH GATE:PLAY=2:MARGOT:Y:"
         "DESMOND:Y:VRENMESS=" + kQuotedBody + ":STOP"},
        {"entries 3 and 4 empty: fresh date and identifier", [](Incoming& in, Reply&) { in.date = in.id = ""; },
         "VREN CONQUEST:GAME 0042:24-12-93:" + freshId +
             ":0:M:MESS=1:MARGOT:DESMOND:THE NORTH GATE:PLAY=2:MARGOT:Y:DESMOND:Y:VRENMESS=" + kQuotedBody + ":STOP"},
        {"only the date empty", [](Incoming& in, Reply&) { in.date = ""; },
         "VREN CONQUEST:GAME 0042::09.41.27.18305:0:M:MESS=1:MARGOT:DESMOND:THE NORTH GATE:PLAY=2:MARGOT:Y:"
         "DESMOND:Y:VRENMESS=" + kQuotedBody + ":STOP"},
        {"only the identifier empty", [](Incoming& in, Reply&) { in.id = ""; },
         "VREN CONQUEST:GAME 0042:22-12-93::0:M:MESS=1:MARGOT:DESMOND:THE NORTH GATE:PLAY=2:MARGOT:Y:"
         "DESMOND:Y:VRENMESS=" + kQuotedBody + ":STOP"},
        {"all 19 lines blank", [](Incoming& in, Reply&) { in.body = ""; },
         "VREN CONQUEST:GAME 0042:22-12-93:09.41.27.18305:0:M:MESS=1:MARGOT:DESMOND:THE NORTH GATE:PLAY=2:MARGOT:Y:"
         "DESMOND:Y:VRENMESS=:STOP"},
        {"a long sender pushes a full body past 1500",
         [&](Incoming& in, Reply& r) {
             in.game = "VREN CONQUEST OF THE NORTH";  // the incoming text has 1462 characters, the reply 1510
             in.addressee = "M";
             // 19 lines of 70 make 1330 characters, the full message area. Quoting spends two of
             // each 70 on "*>", so 68 x remain on a line. Of the 1510 characters of the reply the
             // cut drops the last ten: ":STOP" and five x.
             in.body = std::string(1330, 'x');
             r.config(configRecordBytes('A', ownLong));
         },
         ("VREN CONQUEST OF THE NORTH:GAME 0042:22-12-93:09.41.27.18305:0:M:MESS=1:" + ownLong +
          ":DESMOND:THE NORTH GATE:PLAY=2:" + ownLong + ":Y:DESMOND:Y:VRENMESS=" + fullQuote + ":STOP")
             .substr(0, 1500),
         "DESMOND", "{F2}Y" + kAccept.substr(4)},  // "Y" to the length notice sends it cut
        {"no own-player record", [](Incoming&, Reply& r) { r.config(configRecordBytes('L', "setting")); },
         "VREN CONQUEST:GAME 0042:22-12-93:09.41.27.18305:0:M:MESS=1::DESMOND:THE NORTH GATE:PLAY=2::Y:"
         "DESMOND:Y:VRENMESS=" + kQuotedBody + ":STOP"},
        {"an addressee with trailing blanks", [](Incoming& in, Reply&) { in.sender = "DESMOND   "; },
         "VREN CONQUEST:GAME 0042:22-12-93:09.41.27.18305:0:M:MESS=1:MARGOT:DESMOND:THE NORTH GATE:PLAY=2:MARGOT:Y:"
         "DESMOND:Y:VRENMESS=" + kQuotedBody + ":STOP",
         "DESMOND   "},
    };
    for (const Case& k : cases) {
        // An earlier case may have replaced the configuration, so it is restored first. `change`
        // has to come after this, or its configuration would be overwritten, and before handover,
        // which stores the edited message.
        SetUp();
        std::filesystem::remove(drive.path("VREN/VREN-OUT.DAT"));
        Incoming in;
        k.change(in, *this);
        handover(in);
        const BinaryRun r = run(k.keys);
        ASSERT_EQ(r.status, 0) << k.name << "\n" << r.output << r.errors;
        EXPECT_EQ(out(), outgoingRecord(k.expectedText, k.expectedAddressee)) << k.name;
    }
}

TEST_F(Reply, AnExistingLongerFileKeepsEveryByteFrom1526On) {
    std::string old;
    // 13 and 256 share no factor, so all 256 byte values occur before the pattern repeats, and a
    // shifted tail would be noticed.
    for (int i = 0; i < 3000; ++i) old += static_cast<char>(i * 13 % 256);
    drive.write("VREN/VREN-OUT.DAT", old);
    handover(Incoming{});
    const BinaryRun r = run(kAccept);
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    const std::string got = out();
    ASSERT_EQ(got.size(), 3000u);
    EXPECT_EQ(got.substr(0, 1526),
              outgoingRecord("VREN CONQUEST:GAME 0042:22-12-93:09.41.27.18305:0:M:MESS=1:MARGOT:DESMOND:THE NORTH GATE:"
                             "PLAY=2:MARGOT:Y:DESMOND:Y:VRENMESS=" + kQuotedBody + ":STOP",
                             "DESMOND"));
    // The record is written over the start of the file without truncating it, so the remaining
    // 1474 bytes must be the old ones.
    EXPECT_EQ(got.substr(1526), old.substr(1526));
}

TEST_F(Reply, TheQuotedReplyShowsBothFaces) {
    handover(Incoming{});
    const auto shot = drive.root() / "reply.png";
    const BinaryRun r = run("{SHOT reply.png}{ESC}Y");
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    const auto pixels = readScreenshot(shot);
    ASSERT_EQ(pixels.size(), 640u * 350u);
    const IndexedPicture writer = patternPicture(48, 50, 1), addressee = patternPicture(48, 50, 2);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 48; ++x) {
            // The two patterns are made with different numbers, so exchanged faces would fail. The
            // writer's begins at x 100, the addressee's at x 310, both at y 230.
            ASSERT_EQ(pixels[(230 + y) * 640 + 100 + x], writer.indices[y * 48 + x]) << "MARGOT's face";
            ASSERT_EQ(pixels[(230 + y) * 640 + 310 + x], addressee.indices[y * 48 + x]) << "DESMOND's face";
        }
    }
    // The names in the bitmap font: DESMOND, 7 letters, 9 cells right of x 250.
    const IndexedPicture d = fontGlyph('D' - 64);
    // 'D' - 64 is 4, as the letters count from A = 1. Nine cells of 6 pixels give the 54, and the
    // glyph's 42 pixels are 7 rows of 6.
    for (int i = 0; i < 42; ++i) ASSERT_EQ(pixels[(334 + i / 6) * 640 + 250 + 54 + i % 6], d.indices[i]);
}

TEST_F(Reply, AConfirmedQuitWritesNothing) {
    handover(Incoming{});
    // The third script first declines the accept with N and then the quit with X, and ends only
    // with {F1}Y. Small y confirms as well.
    for (const char* keys : {"{ESC}Y", "{F6}y", "AB{F2}N{ESC}X{F1}Y"}) {
        const BinaryRun r = run(keys);
        EXPECT_EQ(r.status, 0) << keys << r.output << r.errors;
        EXPECT_FALSE(drive.exists("VREN/VREN-OUT.DAT")) << keys;
    }
}

TEST_F(Reply, ADeclinedAcceptGoesOnAtTheSameLineAndColumn) {
    handover(Incoming{});
    // Overwriting from column 1: A and B, the declined accept, then C on column 3.
    const BinaryRun r = run("AB{F2}NC" + kAccept);
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    // A, B and C replace "*>H" at the start of the quoted line, so its length stays 14 and the 56
    // blanks still fill it to 70.
    EXPECT_EQ(out(), outgoingRecord("VREN CONQUEST:GAME 0042:22-12-93:09.41.27.18305:0:M:MESS=1:MARGOT:DESMOND:"
                                    "THE NORTH GATE:PLAY=2:MARGOT:Y:DESMOND:Y:VRENMESS=ABCOW ARE YOU?" +
                                        std::string(56, ' ') + "*>FINE.:STOP",
                                    "DESMOND"));
}

// Each fault ends the run with its failure line and status 255, and the old
// message stays whole.
TEST_F(Reply, AFailedWriteKeepsTheOldMessage) {
    // The file is longer than a record, so the check covers the bytes behind it as well as those a
    // write would replace.
    const std::string old = std::string(1526, 'o') + std::string(150, 'k');
    struct Fault {
        const char* name;
        const char* failure;
        long fileSizeLimitBytes;
        bool readOnly;
        bool held;
    };
    const Fault faults[] = {
        {"read-only", "Path/File access error", -1, true, false},
        {"disk full", "Disk full", 1000, false, false},
        {"held by another program", "Permission denied", -1, false, true},
    };
    for (const Fault& f : faults) {
        SetUp();
        handover(Incoming{});
        // Removing the file first also gets rid of the read-only mode that the first case leaves
        // on it.
        std::filesystem::remove(drive.path("VREN/VREN-OUT.DAT"));
        drive.write("VREN/VREN-OUT.DAT", old);
        if (f.readOnly) ::chmod(drive.path("VREN/VREN-OUT.DAT").c_str(), 0444);
        // A flock lock belongs to the open file, so the program, opening the file itself, meets it
        // as a stranger's. O_CLOEXEC keeps this descriptor from passing into the started program.
        const int other = f.held ? ::open(drive.path("VREN/VREN-OUT.DAT").c_str(), O_RDWR | O_CLOEXEC) : -1;
        if (f.held) {
            ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        }
        const BinaryRun r = runVrenmess(drive, {.keys = kAccept,
                                                .environment = {{kLockPatienceSetting, kShortLockPatience}},
                                                .fileSizeLimitBytes = f.fileSizeLimitBytes});
        // Closing releases the lock, so it must wait until the run is over.
        if (other >= 0) ::close(other);
        EXPECT_EQ(r.status, 255) << f.name << r.errors;
        EXPECT_NE(r.output.find(std::string(f.failure) + " in line No line number in module VRENMESS at address "),
                  std::string::npos)
            << f.name << ": " << r.output;
        EXPECT_EQ(out(), old) << f.name;
        int entries = 0;
        for (const auto& e : std::filesystem::directory_iterator(drive.path("VREN"))) {
            // directory_iterator leaves out "." and "..", so any name counted here is a real
            // hidden file.
            entries += e.path().filename().string().starts_with(".");
        }
        EXPECT_EQ(entries, 0) << f.name << ": no temporary file is left behind";
    }
}

}  // namespace
}  // namespace vren::test
