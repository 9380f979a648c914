// The exchange file as the bridge reads it: a good call read back whole, and
// one table of damaged and hostile files, each refused for its own reason,
// and answerable (the DOS side gets 255 at once) wherever the id is readable.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bridge/exchange_file.h"

namespace vren::bridge {
namespace {

// The rows of kDamages rely on these lengths: the folder's 10 bytes lie at 18 to 27 and the
// command line's 6 bytes at 83 to 88.
Call sampleCall() { return Call{"1A2B3C4D", 'C', "GAMES\\VREN", " \\GFX\\"}; }

TEST(ExchangeFile, ReadsTheCallAsTheDosProgramWroteIt) {
    // The command line ends in a byte above 127 and a control code; both must come back unchanged,
    // as only NUL and CR are refused there.
    const Call call{"00FF9A0B", 'D', "VREN", std::string(" \\GFX\\ \xDB\x01", 9)};
    const ExchangeRead read = readExchange(callBytes(call));
    ASSERT_EQ(read.refusal, "");
    EXPECT_EQ(read.id, "00FF9A0B");
    EXPECT_FALSE(read.answered);
    EXPECT_EQ(read.call.drive, 'D');
    EXPECT_EQ(read.call.folder, "VREN");
    EXPECT_EQ(read.call.tail, call.tail);
}

TEST(ExchangeFile, FieldsAtTheirLimitsAndEmpty) {
    Call longest = sampleCall();
    // 30 + 1 + 33 bytes make exactly the 64 allowed; the table below refuses 65.
    longest.folder = std::string(30, 'A') + "\\" + std::string(33, 'B');  // 64 bytes
    longest.tail = std::string(kTailMaxBytes, 'T');
    EXPECT_EQ(readExchange(callBytes(longest)).call.tail, longest.tail);
    EXPECT_EQ(readExchange(callBytes(longest)).call.folder, longest.folder);
    // An empty folder is valid, though an empty part within a folder is refused.
    const Call root{"00000000", 'A', "", ""};
    const ExchangeRead read = readExchange(callBytes(root));
    EXPECT_EQ(read.refusal, "");
    EXPECT_EQ(read.call.folder, "");
    EXPECT_EQ(read.call.tail, "");
}

// The answer repeats the id of the call it belongs to, and reading compares the two. A foreign id
// is no damage: the call is still good and simply counts as unanswered.
TEST(ExchangeFile, AnAnswerCountsOnlyForItsOwnCall) {
    std::string bytes = callBytes(sampleCall());
    bytes.replace(kAnswerOffset, std::string::npos, answerBytes("1A2B3C4D", AnswerState::done, 3, 7));
    EXPECT_EQ(readExchange(bytes).answered, AnswerState::done);
    bytes.replace(kAnswerOffset, std::string::npos, answerBytes("99999999", AnswerState::taken, 0, 1));
    const ExchangeRead other = readExchange(bytes);
    EXPECT_EQ(other.refusal, "");
    EXPECT_FALSE(other.answered);  // an old call's answer: this call is unanswered
}

TEST(ExchangeFile, TheAnswerCarriesItsStatusAndItsComplement) {
    const std::string half = answerBytes("1A2B3C4D", AnswerState::done, 255, 9);
    // The answer fills the file exactly to its end, so putting it in at kAnswerOffset leaves the
    // length at 512.
    ASSERT_EQ(half.size(), kExchangeBytes - kAnswerOffset);
    // Eight bytes of marker, then the eight digits of the id; the state, the status, its
    // complement and the last argument follow at 16 to 19.
    EXPECT_EQ(half.substr(0, 16), "VRENANS11A2B3C4D");
    EXPECT_EQ(half[16], 'D');
    EXPECT_EQ(static_cast<unsigned char>(half[17]), 255);
    // The complement is 255 minus the status: 0 for 255 here, 252 for a status of 3.
    EXPECT_EQ(static_cast<unsigned char>(half[18]), 0);
    EXPECT_EQ(static_cast<unsigned char>(half[19]), 9);
    EXPECT_EQ(half.find_first_not_of('\0', 20), std::string::npos);
}

// One way to spoil a good file, with the exact refusal it must bring.
struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
    const char* refusal;
    bool answerable;  // the id can be read, so the caller hears of the refusal
};

// Takes an int so that lengths above 127 can be written: 128 is stored as the byte 0x80.
void setByte(std::string& bytes, std::size_t at, int value) { bytes[at] = static_cast<char>(value); }

// The folder field holding `folder`, its length set and the rest zero.
void setFolder(std::string& bytes, const std::string& folder) {
    // The length byte at 17 is followed by 64 bytes of folder, which end right before the command
    // line's length byte at 82. `folder` must not be longer than that, or it would overwrite the
    // next field.
    setByte(bytes, 17, static_cast<int>(folder.size()));
    // Cleared first, because "\ETC" over "GAMES\VREN" would leave "S\VREN" behind, and the file
    // would be refused for bytes after its folder instead of for the folder itself.
    bytes.replace(18, kFolderMaxBytes, std::string(kFolderMaxBytes, '\0'));
    bytes.replace(18, folder.size(), folder);
}

// The command-line field holding `tail`, its length set and the rest zero.
void setTail(std::string& bytes, const std::string& tail) {
    setByte(bytes, 82, static_cast<int>(tail.size()));
    // Cleared for the same reason as the folder; the field takes the 127 bytes from 83 to 209.
    bytes.replace(83, kTailMaxBytes, std::string(kTailMaxBytes, '\0'));
    bytes.replace(83, tail.size(), tail);
}

// The id is readable except where the length, the marker or the id itself is wrong, and only those
// rows are not answerable. Rows that set a single byte aim at the sample call: 18 + 5 is the
// backslash in "GAMES\VREN", while 18 + 12 and 83 + 100 lie past the end of their texts.
const Damage kDamages[] = {
    {"empty", [](std::string& b) { b.clear(); }, "it is 0 bytes long, not 512", false},
    {"short", [](std::string& b) { b.resize(300); }, "it is 300 bytes long, not 512", false},
    {"long", [](std::string& b) { b += "X"; }, "it is 513 bytes long, not 512", false},
    {"marker", [](std::string& b) { b[3] = 'X'; }, "it does not begin as VRENMESS.EXE writes it", false},
    {"id not hex", [](std::string& b) { b[9] = 'g'; }, "its call id is not 8 hex digits", false},
    {"id in small letters", [](std::string& b) { b[9] = 'a'; }, "its call id is not 8 hex digits", false},
    {"drive", [](std::string& b) { b[16] = 'c'; }, "its drive is not a letter", true},
    {"folder too long", [](std::string& b) { setByte(b, 17, 65); }, "its folder is 65 bytes long, more than 64", true},
    {"bytes after the folder", [](std::string& b) { b[18 + 12] = 'X'; }, "bytes follow its folder", true},
    {"folder climbs", [](std::string& b) { setFolder(b, "GAMES\\..\\..\\ETC"); },
     "its folder has an empty, \".\" or \"..\" part", true},
    {"folder from the root", [](std::string& b) { setFolder(b, "\\ETC"); },
     "its folder has an empty, \".\" or \"..\" part", true},
    {"folder ending in a separator", [](std::string& b) { setFolder(b, "GAMES\\"); },
     "its folder has an empty, \".\" or \"..\" part", true},
    {"folder with a drive", [](std::string& b) { setFolder(b, "D:ETC"); },
     "its folder holds a character no DOS name has", true},
    {"folder with a wildcard", [](std::string& b) { setFolder(b, "GAM*"); },
     "its folder holds a character no DOS name has", true},
    {"folder with a slash", [](std::string& b) { b[18 + 5] = '/'; }, "its folder holds a character no DOS name has", true},
    {"folder with a control code", [](std::string& b) { b[18 + 2] = '\x1B'; },
     "its folder holds a character no DOS name has", true},
    {"tail too long", [](std::string& b) { setByte(b, 82, 128); }, "its command line is 128 bytes long, more than 127",
     true},
    {"bytes after the tail", [](std::string& b) { b[83 + 100] = ' '; }, "bytes follow its command line", true},
    {"NUL in the tail", [](std::string& b) { b[83 + 2] = '\0'; }, "its command line holds a NUL or a CR", true},
    {"CR in the tail", [](std::string& b) { b[83 + 2] = '\r'; }, "its command line holds a NUL or a CR", true},
    {"an option for a folder", [](std::string& b) { setTail(b, " --help"); }, "its command line begins with an option",
     true},
    {"an option after tabs", [](std::string& b) { setTail(b, "\t\t--version"); },
     "its command line begins with an option", true},
    {"a single dash", [](std::string& b) { setTail(b, " -"); }, "its command line begins with an option", true},
    {"reserved bytes", [](std::string& b) { b[230] = 1; }, "its reserved bytes are not zero", true},
    {"host half scribbled", [](std::string& b) { b[400] = 1; }, "its host half is damaged", true},
    {"answer with a bad state",
     [](std::string& b) {
         // A valid answer goes in first, so that the state byte, 16 into the answer, is the one
         // thing wrong with it.
         b.replace(kAnswerOffset, std::string::npos, answerBytes("1A2B3C4D", AnswerState::done, 0, 0));
         b[kAnswerOffset + 16] = 'Z';
     },
     "its host half is damaged", true},
    {"answer torn",
     [](std::string& b) {
         b.replace(kAnswerOffset, std::string::npos, answerBytes("1A2B3C4D", AnswerState::done, 3, 0));
         // A status of 3 needs the complement 252, so a zero there is what an answer written only
         // in part could look like.
         b[kAnswerOffset + 18] = 0;
     },
     "its host half is damaged", true},
};

TEST(ExchangeFile, RefusesEveryDamagedOrHostileFile) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        // A fresh copy for each row, so that damages do not add up and each refusal has a single
        // cause.
        std::string bytes = callBytes(sampleCall());
        damage.apply(bytes);
        const ExchangeRead read = readExchange(bytes);
        EXPECT_EQ(read.refusal, damage.refusal);
        // The id must be missing from the other rows, not merely unused: without it there is no
        // call to address an answer to.
        EXPECT_EQ(read.id.has_value(), damage.answerable);
        if (damage.answerable) {
            EXPECT_EQ(read.id, "1A2B3C4D");
        }
    }
}

}  // namespace
}  // namespace vren::bridge
