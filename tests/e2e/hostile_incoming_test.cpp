// Replies to incoming messages that their sender shaped to hurt: a long
// subject, a long name, too many fields, a damaged record, a reply too long
// for its record. Each run still lets the player answer, and nothing the
// player typed is lost without a word.
#include <gtest/gtest.h>

#include "core/text.h"
#include "exchange/message_id.h"
#include "reply_fixture.h"

namespace vren::test {
namespace {

class HostileIncoming : public Reply {
protected:
    std::string freshId() const {
        Random same;
        same.seedRandom(14 * 3600 + 5 * 60 + 9);  // the program seeds with the fixed clock's seconds
        return messageIdText("14:05:09", same.randomFraction());
    }
    // Whether the bitmap-font glyph of `slot` is on the screenshot at (x, y).
    static bool showsGlyph(const std::vector<std::uint8_t>& pixels, int slot, int x, int y) {
        const IndexedPicture glyph = fontGlyph(slot);
        for (int i = 0; i < glyph.width * glyph.height; ++i) {
            if (pixels[(y + i / glyph.width) * kScreenWidth + x + i % glyph.width] != glyph.indices[i]) return false;
        }
        return true;
    }
    std::vector<std::uint8_t> shot(const char* name) { return readScreenshot(drive.path(name)); }
};

const std::string kReplyHead = "VREN CONQUEST:GAME 0042:22-12-93:09.41.27.18305:0:M:MESS=1:MARGOT:";

TEST_F(HostileIncoming, ALongSubjectIsCutToSixtyCharacters) {
    Incoming in;
    in.subject = std::string(59, 'S') + "XYZ" + std::string(28, 'Q');
    handover(in);
    const BinaryRun r = run("{SHOT subject.png}" + kAccept);
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    EXPECT_EQ(out(), outgoingRecord(kReplyHead + "DESMOND:" + std::string(59, 'S') + "X:PLAY=2:MARGOT:Y:DESMOND:Y:" +
                                        "VRENMESS=" + kQuotedBody + ":STOP",
                                    "DESMOND"));
    const auto pixels = shot("subject.png");
    ASSERT_EQ(pixels.size(), 640u * 350u);
    EXPECT_TRUE(showsGlyph(pixels, 'X' - 64, 42 + 6 * 59, 212)) << "the 60th character";
    EXPECT_FALSE(showsGlyph(pixels, 'Y' - 64, 42 + 6 * 60, 212)) << "nothing after it";
}

// The sender becomes the addressee, whose name is drawn from x 250 under the
// face: 65 cells fit, the rest is cut at the screen's edge.
TEST_F(HostileIncoming, ALongNameIsCutAtTheScreensEdge) {
    Incoming in;
    in.sender = std::string(64, 'W') + "V" + std::string(15, 'K');
    handover(in);
    const BinaryRun r = run("{SHOT names.png}" + kAccept);
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    EXPECT_EQ(out(), outgoingRecord(kReplyHead + in.sender + ":THE NORTH GATE:PLAY=2:MARGOT:Y:" + in.sender +
                                        ":Y:VRENMESS=" + kQuotedBody + ":STOP",
                                    in.sender));
    const auto pixels = shot("names.png");
    ASSERT_EQ(pixels.size(), 640u * 350u);
    EXPECT_TRUE(showsGlyph(pixels, 'W' - 64, 250, 334));
    EXPECT_TRUE(showsGlyph(pixels, 'V' - 64, 250 + 6 * 64, 334)) << "the last cell that fits";
}

TEST_F(HostileIncoming, SeparatorsPastFiveHundredLinesAreIgnored) {
    handoverText(Incoming{}.text() + std::string(600, ':') + "MORE");
    const BinaryRun r = run(kAccept);
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    EXPECT_EQ(out(), outgoingRecord(kReplyHead + "DESMOND:THE NORTH GATE:PLAY=2:MARGOT:Y:DESMOND:Y:VRENMESS=" +
                                        kQuotedBody + ":STOP",
                                    "DESMOND"));
}

// A missing or short hand-over record reads as zero bytes where it ends; they
// stand for blanks, so the typed message reaches the outgoing record whole
// (with the subject a message without an incoming one starts with).
TEST_F(HostileIncoming, AMissingOrShortRecordKeepsTheTypedMessage) {
    const struct {
        const char* name;
        bool write;
        const char* entries;  // entries 1 and 2 of the outgoing text
    } cases[] = {
        {"no file", false, ":"},
        {"a file that ends inside the message text", true, "A:B"},
    };
    for (const auto& k : cases) {
        SetUp();
        std::filesystem::remove(drive.path("VREN/VREN-OUT.DAT"));
        std::filesystem::remove(drive.path("VREN/VREN-IN.DAT"));
        if (k.write) {
            HandoverRecord h;
            h.bytes.assign(HandoverRecord::kLength, ' ');
            h.set(HandoverRecord::kMessageText, "A:B");
            drive.write("VREN/VREN-IN.DAT", h.bytes.substr(0, 150));
        }
        const BinaryRun r = run("HELLO" + kAccept);
        ASSERT_EQ(r.status, 0) << k.name << r.output << r.errors;
        EXPECT_EQ(out(), outgoingRecord(std::string(k.entries) + ":24-12-93:" + freshId() +
                                            ":0:M:MESS=1:MARGOT::TRY THE VREN GAMES - THEY ARE BETTER:PLAY=2:MARGOT:Y::Y:"
                                            "VRENMESS=HELLO:STOP",
                                        ""))
            << k.name;
    }
}

// A full 19-line reply with long names runs 10 characters past the record.
// Before the accept question the player is told; "N" goes back to the editor,
// where deleting a line (F3) makes it fit, and the message is sent whole.
TEST_F(HostileIncoming, AReplyTooLongForItsRecordIsNoticedAndCanBeShortened) {
    Incoming in;
    in.game = "VREN CONQUEST OF THE NORTH";
    in.addressee = "M";
    in.body = std::string(1330, 'x');
    const std::string ownLong = "MARGOT DE VRIES-VAN HOUTE";
    config(configRecordBytes('A', ownLong));
    handover(in);
    const BinaryRun r = run("{F2}{SHOT notice.png}N{SHOT back.png}{F3}{F2}{SHOT question.png}Y{ENTER}");
    ASSERT_EQ(r.status, 0) << r.output << r.errors;

    const Screen notice = screenFromShot(drive.path("notice.png"));
    const std::string said = "Message 10 characters too long, send it cut ? (Y or N)";
    EXPECT_EQ(textAt(notice, 6, 10, static_cast<int>(said.size())), said);
    const Screen back = screenFromShot(drive.path("back.png"));
    EXPECT_EQ(textAt(back, 23, 58, 9), "C  1 L  1") << "back in the editor";
    const Screen question = screenFromShot(drive.path("question.png"));
    EXPECT_EQ(textAt(question, 6, 10, 31), "Happy with this message to desm");

    std::string quote;
    for (int k = 0; k < 18; ++k) quote += "*>" + std::string(68, 'x');
    const std::string text = "VREN CONQUEST OF THE NORTH:GAME 0042:22-12-93:09.41.27.18305:0:M:MESS=1:" + ownLong +
                             ":DESMOND:THE NORTH GATE:PLAY=2:" + ownLong + ":Y:DESMOND:Y:VRENMESS=" + quote + ":STOP";
    ASSERT_LE(text.size(), 1500u);
    EXPECT_EQ(out(), outgoingRecord(text, "DESMOND"));
}

// The part the player cannot edit (the incoming game fields, both names)
// is too long by itself: the notice says so, and "Y" sends the message cut.
TEST_F(HostileIncoming, AHeaderTooLongByItselfIsNamedAndCanOnlyBeSentCut) {
    Incoming in;
    in.addressee = "M";
    in.subject = "";
    in.body = "";
    in.game = "";
    in.game = std::string(1500 - in.text().size(), 'G');  // the incoming text fills its field
    const std::string ownLong = "MARGOT DE VRIES-VAN HOUTE";  // 48 characters more than "M" twice
    config(configRecordBytes('A', ownLong));
    handover(in);
    const BinaryRun r = run("{F2}{SHOT notice.png}Y" + kAccept.substr(4));
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    const Screen notice = screenFromShot(drive.path("notice.png"));
    const std::string said = "Message header 48 characters too long, send it cut ? (Y or N)";
    EXPECT_EQ(textAt(notice, 6, 10, static_cast<int>(said.size())), said);
    const std::string text = in.game + ":GAME 0042:22-12-93:09.41.27.18305:0:M:MESS=1:" + ownLong + ":DESMOND::PLAY=2:" +
                             ownLong + ":Y:DESMOND:Y:VRENMESS=:STOP";
    EXPECT_EQ(out(), outgoingRecord(text, "DESMOND"));
}

}  // namespace
}  // namespace vren::test
