// The text form of the record files: a dump read back by the writing command
// gives every byte again, and sources the composer would misread are refused
// with every fault on its own line.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "config_source.h"
#include "core/config_file.h"
#include "dump_fingerprint.h"
#include "field_source.h"
#include "source_text.h"

namespace vren::records {
namespace {

// Bytes of every value 0-255, in an order that puts each next to others.
std::string everyByte(std::size_t length, int seed) {
    // 53 is odd, so stepping by it modulo 256 meets every value once in 256 bytes: seed 7 gives 7,
    // 60, 113 and so on. A length under 256 holds distinct values but not the full set.
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 53 + seed) % 256);
    return bytes;
}

std::string blanks(std::size_t length) { return std::string(length, ' '); }

// A record of `length` blanks with `text` at `offset`.
std::string withText(std::size_t length, std::size_t offset, std::string_view text) {
    // replace() lengthens the string when the text runs past its end, so offset plus text size
    // must stay within length for the record to keep its size. An offset beyond the end throws.
    std::string bytes = blanks(length);
    bytes.replace(offset, text.size(), text);
    return bytes;
}

// Fifteen fields closed by colons, then the opening of the sixteenth, 98 characters in all. A test
// puts its body straight after the equals sign, and adds ":STOP" where the case wants the body
// closed.
const std::string kReply =
    "VREN:G1:22-12-93:09.41.27.18305:0:M:MESS=1:DESMOND:MARGOT:GATE:PLAY=2:DESMOND:Y:MARGOT:Y:VRENMESS=";

// Runs a writing command for its faults alone: the bytes it returns are dropped, and an empty list
// means the source was accepted. The line numbers keep the order in which the faults were
// collected, so a comparison checks the order too. Other exceptions pass through and fail the
// test.
std::vector<int> faultLines(const std::function<void()>& write) {
    try {
        write();
    } catch (const SourceFaults& e) {
        std::vector<int> lines;
        for (const SourceFault& fault : e.faults) lines.push_back(fault.line);
        return lines;
    }
    return {};
}

TEST(RecordSource, FieldRecordsReadBackByteForByte) {
    // Bodies are laid out in lines of 70 characters, and the padding in the first reply follows
    // that: 7 characters and 63 blanks, a line of 70 blanks, 10 and 60, 13 and 57, then a lone
    // quote. The body that runs to the end is 98 characters of reply and 1402 of Q, which fill the
    // 1500 before the addressee.
    const struct {
        const char* name;
        const RecordLayout& layout;
        std::string bytes;
    } cases[] = {
        {"every byte value in every field", handoverLayout(), everyByte(1676, 7)},
        {"every byte value, outgoing", outgoingLayout(), everyByte(1526, 11)},
        {"a reply with a body of blank lines, quotes and look-alike escapes", handoverLayout(),
         withText(1676, 146, kReply + "   \"HI\"" + blanks(63) + blanks(70) + "\"x\\x41\\x4\\" + blanks(60) +
                                 "{body} {BODY}" + blanks(57) + "\"" + ":STOP")},
        {"a body that ends in a blank", outgoingLayout(), withText(1526, 0, kReply + "AB :STOP")},
        {"a body that runs to the end of the text", outgoingLayout(),
         withText(1526, 0, kReply + std::string(1500 - kReply.size(), 'Q'))},
        {"an empty body", outgoingLayout(), withText(1526, 0, kReply + ":STOP")},
        {"a body of NUL bytes", outgoingLayout(), withText(1526, 0, kReply + std::string(90, '\0') + ":STOP")},
        {"a {body} that a dump cuts between two lines", handoverLayout(),
         withText(1676, 146, std::string(61, 'A') + "{body}")},
        {"blanks at the ends of every field", handoverLayout(), withText(1676, 11, "  ")},
        {"colons where one field of a message stands", handoverLayout(), withText(1676, 65, ":GAME:2:")},
        {"a colon in the addressee", outgoingLayout(), withText(1526, 1500, "DES:MOND")},
        {"an empty file", handoverLayout(), ""},
        {"a short file", handoverLayout(), everyByte(100, 3)},
        {"the outgoing message in an older, longer file", outgoingLayout(), everyByte(1676, 5)},
        {"a hand-over file longer than its record", handoverLayout(), everyByte(1700, 9)},
    };
    for (const auto& k : cases) {
        const std::string source = fieldRecordSource(k.layout, k.bytes);
        std::string back;
        try {
            back = fieldRecordBytes(k.layout, source);
        } catch (const SourceFaults& e) {
            ADD_FAILURE() << k.name << ": line " << e.faults[0].line << ": " << e.faults[0].what << "\n" << source;
            // After a refused source `back` is still empty, so comparing it would add a second,
            // misleading failure. The other cases still run.
            continue;
        }
        EXPECT_EQ(back, k.bytes) << k.name << "\n" << source;
    }
}

// Records made of the bytes the text form treats specially, at random but
// always the same: every one reads back as it was.
TEST(RecordSource, RecordsOfAwkwardBytesReadBackByteForByte) {
    // The standard fixes the sequence of mt19937 for a given seed, so a failing record number
    // names the same bytes on each run. Adding or removing a random() call changes the records
    // after it.
    std::mt19937 random(14);
    const std::string awkward = ":\\x{}\" VRENMESS=body3A#\r\n\t\xFF\x80";
    const auto fill = [&](std::string& bytes) {
        for (char& b : bytes) {
            // Three bytes in four come from the awkward set and the fourth is any value, so
            // escapes, quotes and markers meet in combinations that a table would not list.
            b = random() % 4 ? awkward[random() % awkward.size()] : static_cast<char>(random());
        }
    };
    for (int n = 0; n < 600; ++n) {
        const RecordLayout& layout = n % 2 ? handoverLayout() : outgoingLayout();
        // About one record in three gets a length from 0 to 1799, shorter or longer than its
        // layout; the others have the exact length.
        std::string bytes(random() % 3 == 0 ? random() % 1800 : static_cast<std::size_t>(layout.length), ' ');
        fill(bytes);
        // Random bytes would hardly ever spell the marker, so half the longer records get it
        // whole, starting at 146 to 165. It ends at 174 at the latest, well inside the 300 bytes
        // required here.
        if (bytes.size() > 300 && random() % 2) bytes.replace(146 + random() % 20, 9, "VRENMESS=");
        // Zero to three whole records of 80 bytes. A part of a record would not come back from the
        // text, so the comparison below needs a multiple of 80.
        std::string config(80 * (random() % 4), ' ');
        fill(config);
        std::size_t partialBytes = 0;
        try {
            ASSERT_EQ(fieldRecordBytes(layout, fieldRecordSource(layout, bytes)), bytes) << "record " << n;
            ASSERT_EQ(configFileBytes(configSource(config, partialBytes)), config) << "configuration " << n;
        } catch (const SourceFaults& e) {
            FAIL() << "record " << n << ": line " << e.faults[0].line << ": " << e.faults[0].what;
        }
    }
}

TEST(RecordSource, ADumpShowsTheBodyAsItsLines) {
    // "MARGOT," and 63 blanks fill the first line of 70, the next 70 blanks are an empty line, and
    // the rest is the third line.
    const std::string body = "MARGOT," + blanks(63) + blanks(70) + "  INDENTED";
    const std::string source = fieldRecordSource(outgoingLayout(), withText(1526, 0, kReply + body + ":STOP"));
    EXPECT_NE(source.find("{body}\n"), std::string::npos) << source;
    // Trailing blanks can be left out because reading pads a body line to its width. Leading
    // blanks would be lost without the quotes.
    EXPECT_NE(source.find("bodyLine = MARGOT,\nbodyLine =\nbodyLine = \"  INDENTED\"\n"), std::string::npos)
        << source;
}

TEST(RecordSource, ConfigurationRecordsReadBackByteForByte) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"every byte value", everyByte(80 * 7, 1)},
        {"small-letter kinds and colons in names",
         configRecordBytes('a', "MARGOT") + configRecordBytes('A', "MAR:GOT") + configRecordBytes('R', "NBO:B") +
             configRecordBytes('C', "NBO:B                    BOB") + configRecordBytes(':', "")},
        {"blanks at the ends of a text", configRecordBytes('P', "  \\VREN\\FACES\\") + configRecordBytes(' ', "")},
        {"no records", ""},
    };
    for (const auto& k : cases) {
        // Starts at a value no case expects, so the check for 0 shows that configSource sets it,
        // even for a file with no records.
        std::size_t partialBytes = 99;
        const std::string source = configSource(k.bytes, partialBytes);
        EXPECT_EQ(partialBytes, 0u) << k.name;
        std::string back;
        try {
            back = configFileBytes(source);
        } catch (const SourceFaults& e) {
            ADD_FAILURE() << k.name << ": line " << e.faults[0].line << ": " << e.faults[0].what << "\n" << source;
            continue;
        }
        EXPECT_EQ(back, k.bytes) << k.name << "\n" << source;
    }
}

TEST(RecordSource, AConfigurationFileEndingInsideARecordSaysHowFar) {
    std::size_t partialBytes = 0;
    // One whole record and five bytes of a second. The count reports the five, and the text leaves
    // them out, so reading it back gives the first record alone.
    const std::string source = configSource(configRecordBytes('A', "MARGOT") + "LPART", partialBytes);
    EXPECT_EQ(partialBytes, 5u);
    EXPECT_EQ(configFileBytes(source), configRecordBytes('A', "MARGOT"));
}

TEST(RecordSource, EveryFaultOfASourceIsReportedWithItsLine) {
    const struct {
        const char* name;
        // A std::function lets the table hold configFileBytes itself beside lambdas that bind a
        // layout to fieldRecordBytes.
        std::function<std::string(std::string_view)> write;
        std::string source;
        std::vector<int> lines;
    } cases[] = {
        {"config: small-letter kind, colons in the sender and an addressee, a long text",
         configFileBytes,
         "aMARGOT\n"
         "# a comment\n"
         "AMAR:GOT\n"
         "RNBO:B\n"
         "CNBO:B                    BOB\n"
         "LQUEUE:3\n"
         "R" + std::string(80, 'x') + "\n",
         {1, 3, 4, 7}},
        {"config: escaped, the same bytes are taken", configFileBytes, "\\x61MARGOT\nAMAR\\x3AGOT\nRNBO\\x3AB\n", {}},
        {"config: a colon after the name is no part of it", configFileBytes,
         "ANAME" + blanks(21) + ":REST\nRNNAME" + blanks(21) + ":REST\n", {}},
        {"handover: colons in a body line and in fieldTwo, an unknown field, a long field",
         [](std::string_view s) { return fieldRecordBytes(handoverLayout(), s); },
         "messageText = A:B:VRENMESS={body}:STOP\n"
         "bodyLine = TEN: NINE\n"
         "fieldTwo = GAME:2\n"
         "packetName = X\n"
         "boardC = ABCD\n"
         "gameName X\n",
         {2, 3, 4, 5, 6}},
        {"handover: escaped colons are taken", [](std::string_view s) { return fieldRecordBytes(handoverLayout(), s); },
         "bodyLine = TEN\\x3A NINE\nfieldTwo = GAME\\x3A2\n", {}},
        {"outgoing: a colon in the addressee, a kind of two characters",
         [](std::string_view s) { return fieldRecordBytes(outgoingLayout(), s); },
         "addresseeName = DES:MOND\nmessageKind = MM\noutgoingText = A:B\n", {1, 2}},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(faultLines([&] { k.write(k.source); }), k.lines) << k.name;
    }
}

TEST(RecordSource, SourcesAreUtf8OfThePcCharacterSet) {
    // The two UTF-8 bytes of É become the single byte 0x90. The literals are split before E
    // because E is a hex digit and would otherwise be taken into the escape.
    EXPECT_EQ(configFileBytes("CNREN\xC3\x89" "E\n"), configRecordBytes('C', "NREN\x90" "E"));
    EXPECT_EQ(faultLines([] { configFileBytes("AOK\nA\xE2\x82\xAC\nA\xC3\n"); }), (std::vector<int>{2, 3}));
}

// The fingerprint line reads back as written, wherever it stands in the
// text; a line that is not whole is no fingerprint, and the text is then
// written whatever the file holds.
TEST(DumpFingerprint, ReadsBackOnlyAWholeLine) {
    const Fingerprint f = fingerprintOf(std::string(160, 'a'), "/srv/pbm/VREN/VREN-CFG.DAT");
    const std::string line = fingerprintLine(f);
    // The text up to the hash is 24 characters for a three-digit size, and the hash is 16 more,
    // which is why the path part is looked for at 40.
    EXPECT_EQ(line.substr(0, 24), "# fingerprint 160 bytes ") << line;
    EXPECT_EQ(line.substr(40), " of /srv/pbm/VREN/VREN-CFG.DAT\n") << line;
    const auto back = fingerprintIn("# a dump\n" + line + "AMARGOT\n");
    ASSERT_TRUE(back.has_value()) << line;
    EXPECT_TRUE(back->sameBytes(f));
    EXPECT_EQ(back->file, f.file);
    const std::string hash = line.substr(24, 16);
    // In turn: a hash one digit short, no path, a size that is not a number, and no blank after
    // the '#'.
    for (const std::string& broken : {"# fingerprint 160 bytes " + hash.substr(0, 15) + " of /x\n",
                                      "# fingerprint 160 bytes " + hash + "\n", "# fingerprint x bytes " + hash + " of /x\n",
                                      "#fingerprint 160 bytes " + hash + " of /x\n"}) {
        EXPECT_FALSE(fingerprintIn(broken).has_value()) << broken;
    }
    // A line feed in the path would split the comment in two, and its second half would be read as
    // a record, so no line is written at all.
    EXPECT_EQ(fingerprintLine(fingerprintOf("", "/a\nb")), "") << "a path the line cannot hold";
    // Both are two bytes long and hold the same letters, so the hash has to depend on their order.
    EXPECT_FALSE(fingerprintOf("ab").sameBytes(fingerprintOf("ba")));
}

TEST(DumpFingerprint, SaysWhatChangedInRecords) {
    const Fingerprint dumped{160, 1, ""};
    // The difference is counted in records if it divides evenly: 240 - 160 is one record of 80. A
    // difference of 10 gives the sizes alone, and equal sizes with another hash give "other
    // bytes".
    EXPECT_EQ(changeSince(dumped, {240, 2, ""}, 80), "160 bytes then, 240 now, 1 record of 80 bytes more");
    EXPECT_EQ(changeSince(dumped, {0, 2, ""}, 80), "160 bytes then, 0 now, 2 records of 80 bytes fewer");
    EXPECT_EQ(changeSince(dumped, {160, 2, ""}, 80), "160 bytes then, 160 now, other bytes");
    EXPECT_EQ(changeSince(dumped, {170, 2, ""}, 80), "160 bytes then, 170 now");
}

}  // namespace
}  // namespace vren::records
