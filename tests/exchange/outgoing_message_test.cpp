/*
 * Checks the bytes that writeOutgoingMessage puts into VREN/VREN-OUT.DAT, and that the length
 * notice agrees with them. The fixture gives a composer known incoming fields, names and lines on
 * a test drive; the tests built on it adjust that state, call write() and read the file back with
 * out(). The expected bytes come from record(), which is built without the code under test. A
 * derived fixture starts from an older file and makes the write fail, to show that the old bytes
 * stay.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "exchange/message_id.h"
#include "exchange/outgoing_message.h"
#include "core/config_file.h"
#include "test_composer.h"
#include "test_helpers.h"

namespace vren::test {
namespace {

// Pads with blanks to an editor line of 70 characters, and cuts a longer text there.
std::string line70(std::string text) {
    text.resize(70, ' ');
    return text;
}

// The 1526 bytes the game system expects, built field by field.
std::string record(const std::string& text, const std::string& addressee, char kind) {
    // Text past 1500 is dropped here, so a case may pass its full text and still get the cut
    // record. The parts add up to 1500 + 25 + 1 = 1526.
    std::string bytes = text.substr(0, 1500);
    bytes.resize(1500, ' ');
    std::string name = addressee.substr(0, 25);
    name.resize(25, ' ');
    return bytes + name + kind;
}

// Holds the fixture's own two names; cases that change how either name appears in the text spell
// this part out instead.
const std::string kTail = ":PLAY=2:MARGOT:Y:DESMOND:Y:VRENMESS=";

class OutgoingMessage : public ::testing::Test {
protected:
    void SetUp() override {
        // The own name comes from the 'A' record. The "rest" behind the padded name must not reach
        // the message.
        t.tp.drive.write("VREN/VREN-CFG.DAT",
                         configRecordBytes('L', "setting") + configRecordBytes('A', "MARGOT                   rest"));
        t.c.configRecords.reset();  // again for each case of a table
        t.c.incomingLines[1] = "GAMESYS";
        t.c.incomingLines[2] = "ROUND 3";
        t.c.incomingLines[5] = "7";  // piece 9 is "0" whatever the entry held
        t.c.carriedDate = "01-02-93";
        t.c.carriedId = "10.11.12.345";
        t.c.state.playerNames = {"", "MARGOT", "DESMOND"};
        for (int n = 1; n <= 20; ++n) t.c.buffer.lines[n] = line70("");
        t.c.buffer.lines[1] = line70("*>HI THERE");
        t.c.buffer.lines[2] = line70("FINE, THANKS.");
        t.c.buffer.lines[20] = line70("OVERFLOW IS NEVER SENT");
        // The seed depends only on the test clock, so a test can seed a second generator alike and
        // foretell the identifier.
        t.tp.random.seedRandom(secondsSinceMidnight(t.tp.clock));
    }
    // The subject goes in as "HELLO" with 55 blanks behind it; the record carries it without them.
    void write(std::string_view kind = "M") { writeOutgoingMessage(t.c, kind, line70("HELLO").substr(0, 60)); }
    std::string out() { return t.tp.drive.read("VREN/VREN-OUT.DAT"); }

    const std::string body = "*>HI THERE" + std::string(60, ' ') + "FINE, THANKS.";
    TestComposer t;
};

TEST_F(OutgoingMessage, AReplyRepeatsTheCarriedDateAndIdentifier) {
    write();
    EXPECT_EQ(out(), record("GAMESYS:ROUND 3:01-02-93:10.11.12.345:0:M:MESS=1:MARGOT:DESMOND:HELLO" + kTail + body +
                                ":STOP",
                            "DESMOND", 'M'));
    // The write changes the composer's own field as well as the record: SetUp had put "7" here.
    EXPECT_EQ(t.c.incomingLines[5], "0");
}

TEST_F(OutgoingMessage, WithNothingCarriedTheDateAndIdentifierAreFresh) {
    t.c.carriedDate.clear();
    t.c.carriedId.clear();
    Random same;
    same.seedRandom(secondsSinceMidnight(t.tp.clock));
    // The identifier must use the first number drawn after seeding; a draw before it in the write
    // would make this differ.
    const std::string id = messageIdText("14:05:09", same.randomFraction());
    write();
    EXPECT_EQ(out(), record("GAMESYS:ROUND 3:24-12-93:" + id + ":0:M:MESS=1:MARGOT:DESMOND:HELLO" + kTail + body +
                                ":STOP",
                            "DESMOND", 'M'));
}

// Fresh values are made only when both fields are empty. A single empty one stays empty between
// its colons, so the later fields keep their places.
TEST_F(OutgoingMessage, OnlyOneCarriedFieldEmptyCarriesBothAsTheyAre) {
    t.c.carriedDate.clear();
    write();
    EXPECT_TRUE(out().starts_with("GAMESYS:ROUND 3::10.11.12.345:0:M:")) << out().substr(0, 60);
    t.c.carriedDate = "01-02-93";
    t.c.carriedId.clear();
    write();
    EXPECT_TRUE(out().starts_with("GAMESYS:ROUND 3:01-02-93::0:M:")) << out().substr(0, 60);
}

// The length notice measures the text the write makes: a full body with the
// game field grown until the text has 1500 + `over` characters.
TEST_F(OutgoingMessage, TheFitMeasuresTheTextTheWriteMakes) {
    for (int n = 1; n <= 19; ++n) t.c.buffer.lines[n] = std::string(70, 'x');
    // 98 characters of fields, 1330 of body and 5 of ":STOP" make 1433.
    const std::string rest = ":ROUND 3:01-02-93:10.11.12.345:0:M:MESS=1:MARGOT:DESMOND:HELLO" + kTail +
                             std::string(1330, 'x') + ":STOP";
    const struct {
        const char* name;
        int over;
    } cases[] = {{"one short", -1}, {"exactly 1500", 0}, {"one over", 1}, {"far over", 130}};
    for (const auto& k : cases) {
        // The game field fills what is left: 1500 - 1433 = 67 letters for an exact fit, 66 for one
        // short, 197 for far over.
        t.c.incomingLines[1] = std::string(static_cast<std::size_t>(1500 + k.over) - rest.size(), 'G');
        const OutgoingFit fit = outgoingFit(t.c, previewPieces(t.c, "M", line70("HELLO").substr(0, 60), "MARGOT"));
        EXPECT_EQ(fit.overByChars, k.over) << k.name;
        // The fixed part leaves out the 1330 body characters and the 5 of "HELLO": one over gives
        // 1 - 1335 = -1334.
        EXPECT_EQ(fit.fixedOverByChars, k.over - 1330 - 5) << k.name << ": body and subject can be shortened";
        write();
        // One over loses the "P" of ":STOP"; far over loses all of ":STOP" and 125 characters of
        // the body.
        EXPECT_EQ(out(), record(t.c.incomingLines[1] + rest, "DESMOND", 'M')) << k.name;
    }
}

// The preview may run any number of times before the write. If it drew a number, the identifier
// written would depend on how often the length was measured.
TEST_F(OutgoingMessage, MeasuringTakesNoNumberFromTheGenerator) {
    t.c.carriedDate.clear();
    t.c.carriedId.clear();
    Random same;
    same.seedRandom(secondsSinceMidnight(t.tp.clock));
    const std::string id = messageIdText("14:05:09", same.randomFraction());
    (void)outgoingFit(t.c, previewPieces(t.c, "M", "HELLO", "MARGOT"));
    (void)outgoingFit(t.c, previewPieces(t.c, "M", "HELLO", "MARGOT"));
    write();
    EXPECT_TRUE(out().starts_with("GAMESYS:ROUND 3:24-12-93:" + id + ":0:M:")) << out().substr(0, 60);
}

TEST_F(OutgoingMessage, PiecesThatChangeTheRecord) {
    // The text carries all 30 characters, while the addressee field keeps the first 25, up to
    // "CHARACTE".
    const std::string longName = "A NAME OF THIRTY CHARACTERS !!";
    const std::string xs(1330, 'x');
    const struct {
        const char* name;
        std::function<void(TestComposer&)> change;
        std::string kind;
        std::string text;
        std::string addressee;
        // The record's last byte has room for one character, so the kind "MX" stands whole in the
        // text but ends the record as 'M'.
        char messageKind;
    } cases[] = {
        {"all 19 lines blank",
         [](TestComposer& t) { t.c.buffer.lines[1] = t.c.buffer.lines[2] = line70(""); }, "M",
         "GAMESYS:ROUND 3:01-02-93:10.11.12.345:0:M:MESS=1:MARGOT:DESMOND:HELLO" + kTail + ":STOP", "DESMOND", 'M'},
        {"lines of any length run together",
         [](TestComposer& t) { t.c.buffer.lines[1] = "AB", t.c.buffer.lines[2] = "", t.c.buffer.lines[3] = "CD  "; }, "M",
         "GAMESYS:ROUND 3:01-02-93:10.11.12.345:0:M:MESS=1:MARGOT:DESMOND:HELLO" + kTail + "AB" + "CD" + ":STOP",
         "DESMOND", 'M'},
        {"a full body pushes the text past 1500",
         [&](TestComposer& t) {
             // The fields take 80 + 98 = 178 characters, which leaves 1500 - 178 = 1322 for the
             // body; its last 8 characters and ":STOP" fall off.
             t.c.incomingLines[1] = std::string(80, 'G');  // 1508 characters in all
             for (int n = 1; n <= 19; ++n) t.c.buffer.lines[n] = std::string(70, 'x');
         },
         "M",
         std::string(80, 'G') + ":ROUND 3:01-02-93:10.11.12.345:0:M:MESS=1:MARGOT:DESMOND:HELLO" + kTail +
             xs.substr(0, 1322),
         "DESMOND", 'M'},
        {"no own-player record",
         [](TestComposer& t) {
             t.tp.drive.write("VREN/VREN-CFG.DAT", configRecordBytes('L', "setting"));
             t.c.configRecords.reset();  // as a run that starts on this file
         },
         "M",
         "GAMESYS:ROUND 3:01-02-93:10.11.12.345:0:M:MESS=1::DESMOND:HELLO:PLAY=2::Y:DESMOND:Y:VRENMESS=" + body +
             ":STOP",
         "DESMOND", 'M'},
        {"an addressee with trailing blanks",
         [](TestComposer& t) { t.c.state.playerNames[2] = "DESMOND   "; }, "M",
         "GAMESYS:ROUND 3:01-02-93:10.11.12.345:0:M:MESS=1:MARGOT:DESMOND:HELLO" + kTail + body + ":STOP",
         "DESMOND   ", 'M'},
        {"an addressee longer than 25",
         [&](TestComposer& t) { t.c.state.playerNames[2] = longName; }, "M",
         "GAMESYS:ROUND 3:01-02-93:10.11.12.345:0:M:MESS=1:MARGOT:" + longName +
             ":HELLO:PLAY=2:MARGOT:Y:" + longName + ":Y:VRENMESS=" + body + ":STOP",
         longName, 'M'},
        {"a kind of several characters",
         [](TestComposer&) {}, "MX",
         "GAMESYS:ROUND 3:01-02-93:10.11.12.345:0:MX:MESS=1:MARGOT:DESMOND:HELLO" + kTail + body + ":STOP",
         "DESMOND", 'M'},
    };
    for (const auto& k : cases) {
        // GoogleTest runs SetUp once per test, so each case calls it again to undo the changes of
        // the case before.
        SetUp();
        // An existing file keeps its length, so the size check below needs a file made by this
        // case alone.
        std::filesystem::remove(t.tp.drive.path("VREN/VREN-OUT.DAT"));
        k.change(t);
        write(k.kind);
        const std::string got = out();
        EXPECT_EQ(got.size(), 1526u) << k.name;
        EXPECT_EQ(got, record(k.text, k.addressee, k.messageKind)) << k.name;
    }
}

TEST_F(OutgoingMessage, AnExistingLongerFileKeepsItsLengthAndEveryByteFrom1526On) {
    std::string old;
    // The values repeat only every 251 bytes, so a tail that was moved by a few bytes or blanked
    // would not compare equal.
    for (int i = 0; i < 4000; ++i) old += static_cast<char>(i * 7 % 251);
    t.tp.drive.write("VREN/VREN-OUT.DAT", old);
    write();
    const std::string got = out();
    ASSERT_EQ(got.size(), 4000u);
    EXPECT_TRUE(got.starts_with("GAMESYS:ROUND 3:01-02-93:"));
    EXPECT_EQ(got.substr(1500, 26), "DESMOND" + std::string(18, ' ') + "M");
    EXPECT_EQ(got.substr(1526), old.substr(1526));
}

class OutgoingFaults : public OutgoingMessage {
protected:
    // The old message and the bytes behind it use different letters, 1676 bytes in all, so a
    // change to either part shows.
    const std::string old = std::string(1526, 'o') + std::string(150, 'k');
    void SetUp() override {
        OutgoingMessage::SetUp();
        t.tp.drive.write("VREN/VREN-OUT.DAT", old);
    }
    void expectIntact(const char* what) {
        EXPECT_EQ(out(), old) << what;
        // The two entries are the configuration file and the outgoing file.
        int entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(t.tp.drive.path("VREN"))) ++entries;
        EXPECT_EQ(entries, 2) << what << ": no temporary file is left behind";
    }
};

TEST_F(OutgoingFaults, AReadOnlyFileIsAnAccessErrorAndKeepsTheOldMessage) {
    ::chmod(t.tp.drive.path("VREN/VREN-OUT.DAT").c_str(), 0444);
    EXPECT_EQ(expectFailure([&] { write(); }).text, "Path/File access error");
    expectIntact("read-only");
}

TEST_F(OutgoingFaults, AFileHeldByAnotherProgramIsPermissionDenied) {
    const ShortLockPatience shortWait;
    // flock ties a lock to the open file, not to the process, so this separate descriptor blocks
    // the write as another program would. It must stay open until the write has failed.
    const int other = ::open(t.tp.drive.path("VREN/VREN-OUT.DAT").c_str(), O_RDWR);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(expectFailure([&] { write(); }).text, "Permission denied");
    ::close(other);
    expectIntact("held");
}

TEST_F(OutgoingFaults, AFullDiskKeepsTheWholeOldMessage) {
    // A file-size limit below the record stands in for a full disk.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // The limit lies inside the 1526-byte record, so the record cannot be written whole. SIGXFSZ
    // is ignored because its default action would end the process; the system call then reports an
    // error instead. Only the soft limit is lowered, so it can be raised again.
    limit.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The result is kept and checked later, because the limit holds for the whole process and must
    // be lifted before anything else writes a file.
    const FailureStop failure = expectFailure([&] { write(); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(failure.text, "Disk full");
    expectIntact("disk full");
}

TEST_F(OutgoingMessage, AMissingVrenDirectoryIsPathNotFoundAndWritesNothing) {
    std::filesystem::remove_all(t.tp.drive.path("VREN"));
    EXPECT_EQ(expectFailure([&] { write(); }).text, "Path not found");
    // The write must not create the missing directory, nor leave a file in the root.
    EXPECT_TRUE(std::filesystem::is_empty(t.tp.drive.root()));
}

TEST(DatePiece, DayMonthAndTheYearWithinItsCentury) {
    // Takes month-day-year and gives day-month-year; the year keeps its last two digits, so 2005
    // becomes "05".
    EXPECT_EQ(datePiece("12-24-1993"), "24-12-93");
    EXPECT_EQ(datePiece("01-02-2005"), "02-01-05");
}

}  // namespace
}  // namespace vren::test
