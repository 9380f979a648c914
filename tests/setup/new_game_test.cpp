/*
 * Tests what the new-game setup derives from the choices: the packet file name and the
 * three-character board C from a board line, the refusal of a name already taken, and the warning
 * panel. The derivations are plain function calls on tables; the warning runs on a screen with
 * scripted keys, where only Enter ends it and running out of keys raises an exception that leaves
 * the panel up for inspection.
 */
#include <gtest/gtest.h>

#include "setup/new_game.h"
#include "setup_fixtures.h"

namespace vren::test {
namespace {

// A board line as chooseBoard returns it, trailing blanks already removed by the setup.
std::string line(std::string name, std::string format, std::string rest) {
    // Fixed columns, counted from 0: the name in 0 to 7, the format in 9 to 18, the rest from 20.
    name.resize(8, ' ');
    format.resize(10, ' ');
    std::string out = name + " " + format + " " + rest;
    // Cutting the trailing blanks shortens the line, so with an empty rest it ends inside the
    // format field.
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

struct PacketCase {
    const char* name;
    std::string line;
    std::string packet;
    std::string boardC;
};

TEST(NewGamePacketName, FromTheBoardNameAndFormat) {
    // For HOMER and QWK with nothing after them the line is 12 characters long, the format field
    // is not full, and the name gets no extension; board C is filled up to three blanks.
    const PacketCase cases[] = {
        {"five letters and QWK", line("HOMER", "QWK", "A1  PKZIP"), "HOMER.QWK", "A1 "},
        {"five letters and BLUEWAVE", line("HOMER", "BLUEWAVE", "C12 ARJ"), "HOMER.NEW", "C12"},
        {"any other format: no extension", line("HOMER", "FIDO", "XYZ"), "HOMER", "XYZ"},
        {"eight characters make twelve", line("ABCDEFGH", "QWK", "123"), "ABCDEFGH.QWK", "123"},
        {"blank after the format: the format is short", line("HOMER", "QWK", ""), "HOMER", "   "},
        {"small letters are another format", line("HOMER", "qwk", "1"), "HOMER", "1  "},
        {"a name with an inner blank keeps it", line("MY BBS", "QWK", "9"), "MY BBS.QWK", "9  "},
    };
    for (const PacketCase& k : cases) {
        EXPECT_EQ(packetFileNameFor(k.line), k.packet) << k.name;
        EXPECT_EQ(boardCFor(k.line), k.boardC) << k.name;
    }
}

TEST(NewGamePlayers, TheSameNameTwiceIsRefusedButNotAnotherCase) {
    struct Case {
        const char* name;
        std::string own;
        std::string chosen;
        bool taken;
    };
    const Case cases[] = {
        {"the own name", "JOHN SMITH", "JOHN SMITH", true},
        {"the own name with trailing blanks", "JOHN SMITH  ", "JOHN SMITH", true},
        {"differs only in case", "John Smith", "JOHN SMITH", false},
        {"a leading blank makes another name", "JOHN", " JOHN", false},
        {"a blank own name is not compared", "", "", false},
        {"another player", "JOHN SMITH", "JANE SMITH", false},
    };
    for (const Case& k : cases) {
        // Index 0 is left empty, so players are addressed by number: 1 is the own name, 2 the
        // chosen one under test.
        const std::array<std::string, 3> names{"", k.own, k.chosen};
        EXPECT_EQ(nameTakenByOtherPlayer(names, 2), k.taken) << k.name;
    }
}

TEST(NewGamePlayers, ThePromptNamesThePlayer) {
    EXPECT_EQ(playerPrompt(2), "          Enter Player 2's Name");
}

class DuplicateWarningTest : public ::testing::Test {
protected:
    void SetUp() override { paintBackdrop(t.screen()); }
    TestComposer t;
};

TEST_F(DuplicateWarningTest, PanelAndTexts) {
    t.tp.typeKeys("x");
    EXPECT_THROW(showDuplicateWarning(t.c), KeyScriptEnded);
    const Screen& s = t.screen();
    EXPECT_EQ(s.pixel(190, 70), 15);
    EXPECT_EQ(s.pixel(460, 170), 15);
    EXPECT_EQ(s.pixel(191, 160), 0) << "black inside";
    EXPECT_EQ(s.pixel(189, 100), s.pixel(189, 100, 1)) << "the backdrop outside";
    EXPECT_EQ(textAt(s, 7, 26, 31), "         W A R N I N G         ");
    EXPECT_EQ(textColourAt(s, 7, 35), 12);
    EXPECT_EQ(textAt(s, 9, 26, 31), "    Player Has Been Entered!   ");
    EXPECT_EQ(textColourAt(s, 9, 30), 14);
    EXPECT_EQ(textAt(s, 11, 26, 31), "   Press <Enter> To Try Again  ");
    EXPECT_EQ(textColourAt(s, 11, 29), 14);
}

TEST_F(DuplicateWarningTest, OnlyEnterLeavesItAndTheBackdropComesBack) {
    t.tp.typeKeys("x{ESC}{F1}Y {CHAR 10}");
    EXPECT_THROW(showDuplicateWarning(t.c), KeyScriptEnded) << "no other key leaves the warning";
    // Character 13 is Enter and must be found behind character 10 in the same burst.
    t.tp.typeKeys("x{ESC}{BURST}{CHAR 10}{CHAR 13}{/BURST}");
    showDuplicateWarning(t.c);
    // Page 0 still held the panel of the stopped first call, so equality shows that the backdrop
    // itself is restored and not merely what was there before this call.
    EXPECT_TRUE(t.screen().page(0) == t.screen().page(1));
}

}  // namespace
}  // namespace vren::test
