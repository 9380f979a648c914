// A new game from start to end on the real binary: the opponent chosen from
// the player directory (with players added, changed and deleted on the way),
// the board, the hand-over record written back and the first message sent.
#include <gtest/gtest.h>

#include <map>

#include "image_fixtures.h"
#include "platform/clock.h"
#include "platform/picture/screen.h"
#include "core/text.h"
#include "record_fixtures.h"
#include "run_binary.h"

namespace vren::test {
namespace {

// Plays the start of a new game through the built program with scripted keys, then compares the
// files it leaves byte for byte and its screenshots cell by cell. The expected files come from the
// same builders that filled the drive, gameSystemConfig and newGameHandover, with just the changed
// records or bytes replaced, so an unwanted change elsewhere in them fails too. NewGameRun gives a
// test its own drive, but runs inside one test share it, and a later run meets what an earlier one
// wrote.
std::string board(char kind, std::string_view name, std::string_view format, std::string_view c,
                  std::string_view description) {
    return boardRecord(kind, name, format, c, "PKZIP", "PKUNZIP", description);
}

const std::string kOwnName = "LOCAL HERO";
// The subject is neither typed nor passed to handoverRecord; the program supplies it for the first
// message.
const std::string kSubject = "TRY THE VREN GAMES - THEY ARE BETTER";

// The configuration file as the game system leaves it.
std::vector<std::string> gameSystemConfig() {
    // The order matters: the first test replaces records by index, where 5 is BOB and 6 is CAROL.
    // With three players here, the next one added becomes entry 4, because the 'R' record takes no
    // place in the list.
    return {configRecord('A', kOwnName),
            configRecord('P', "\\VREN\\FACES\\"),
            configRecord('C', "N" + padded(kOwnName, 25) + "HERO"),
            configRecord('L', "SOME SETTING OF THE GAME SYSTEM"),
            directoryRecord("ALICE"),
            directoryRecord("BOB"),
            directoryRecord("CAROL"),
            configRecord('R', "YDELETED LONG AGO"),
            board('E', "HOMER", "QWK", "H1", "our own board"),
            board('T', "WAVES", "BLUEWAVE", "W2", "NATIONAL MAIL")};
}

// "NEW GAME", fieldTwo and messageText, and bytes of every value elsewhere.
std::string newGameHandover() { return handoverRecord("NEW GAME", "GAME 7", "VREN GAME START"); }

class NewGameRun : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so these files are fresh at the start of a
    // test, though not between two runs inside it.
    void SetUp() override {
        writeBackdropAndFont(drive);
        drive.write("VREN/FACES/HERO.FCE", imageFile(patternPicture(48, 40, 3)));
        drive.write("VREN/FACES/NPH.FCE", imageFile(patternPicture(40, 36, 5)));
        drive.write("VREN/FACES/NPY.FCE", imageFile(patternPicture(40, 36, 6)));
        writeConfig(drive, gameSystemConfig());
        drive.write("VREN/VREN-IN.DAT", newGameHandover());
    }
    BinaryRun run(const std::string& keys) { return runVrenmess(drive, {.keys = keys}); }
    std::vector<std::uint8_t> shot(const char* name) { return readScreenshot(drive.path(name)); }

    TempDrive drive;
};

// Whether the screenshot shows `text` from (row, column) in `colour` on black,
// cell for cell as the text font draws it.
::testing::AssertionResult showsText(const std::vector<std::uint8_t>& pixels, int row, int column,
                                     std::string_view text, int colour) {
    // The size is checked first because the loop below indexes the pixels as full rows of
    // kScreenWidth.
    if (pixels.size() != static_cast<std::size_t>(kScreenWidth * kScreenHeight)) {
        return ::testing::AssertionFailure() << "no screenshot";
    }
    // The expected cells are drawn by the program's own Screen code, and only the cells under the
    // text are compared. Blanks count as well: a padded empty name requires 25 black cells.
    Screen reference;
    reference.setTextColors(colour, 0);
    reference.moveCursor(row, column);
    reference.printText(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Rows and columns count from 1, pixels from 0. For column 28 the third character (i = 2)
        // starts at 29 * kCellWidth. The text must fit on its row, or the index would run on into
        // the next pixel line.
        const int x0 = (column - 1 + static_cast<int>(i)) * kCellWidth, y0 = (row - 1) * kCellHeight;
        for (int y = y0; y < y0 + kCellHeight; ++y) {
            for (int x = x0; x < x0 + kCellWidth; ++x) {
                if (pixels[y * kScreenWidth + x] != reference.pixel(x, y)) {
                    return ::testing::AssertionFailure() << "cell " << i + 1 << " of \"" << text << "\" differs";
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(NewGameRun, AddEditDeleteChooseWriteAndSend) {
    // The highlight is back on ALICE after the add, so one {DOWN} reaches BOB and the next CAROL.
    // {END} puts the cursor behind BOB, so "by" is appended. Names typed in small letters are
    // stored as capitals, while the message text keeps its case.
    const BinaryRun result = run(
        "{SHOT directory.png}"
        "adave{ENTER}"                    // add DAVE as entry 4
        "{DOWN}e{END}by{ENTER}"           // BOB becomes BOBBY
        "{DOWN}d"                         // CAROL is deleted; DAVE moves up to row 3
        "{SHOT changed.png}"
        "{ENTER}"                         // choose DAVE
        "{SHOT boards.png}"
        "{DOWN}{ENTER}"                   // choose WAVES, a Blue Wave board
        "Hello Dave{ENTER}Second line"
        "{F2}Yx");
    ASSERT_EQ(result.status, 0) << result.output << result.errors;

    std::vector<std::string> config = gameSystemConfig();
    // An edit and a deletion change the record in its place, the deleted one turning into an 'R'
    // record. DAVE goes to the end of the file; the older 'R' record at index 7 is not reused for
    // him.
    config[5] = directoryRecord("BOBBY");
    config[6] = configRecord('R', "Y" + padded("CAROL", 25));
    config.push_back(directoryRecord("DAVE"));
    EXPECT_EQ(drive.read("VREN/VREN-CFG.DAT"), configBytes(config));

    std::string handover = newGameHandover();
    // The chosen board gives the first 12 bytes, its name with an extension that follows its
    // format: .NEW for BLUEWAVE here, .QWK for QWK in a later test. Both replacements are as long
    // as what they replace, so no other byte shifts.
    handover.replace(0, 12, "WAVES.NEW   ");
    handover.replace(1673, 3, "W2 ");
    EXPECT_EQ(drive.read("VREN/VREN-IN.DAT"), handover);

    Random random;
    // The number in the message identifier can be predicted because the clock is fixed: 14:05:09
    // is second 50709 of the day. It is the first draw after seeding, so an extra draw before it
    // in the program would change the expected text.
    random.seedRandom(secondsSinceMidnight(FixedClock{LocalTime{1993, 12, 24, 14, 5, 9, 0.0}}));
    const long n = static_cast<long>(static_cast<double>(random.randomFraction()) * 200000.0);
    const std::string text = "VREN GAME START:GAME 7:24-12-93:14.05.09." + std::to_string(n) + ":0:M:MESS=1:" +
                             kOwnName + ":DAVE:" + kSubject + ":PLAY=2:" + kOwnName + ":Y:DAVE:Y:VRENMESS=" +
                             padded("Hello Dave", 70) + "Second line:STOP";
    EXPECT_EQ(drive.read("VREN/VREN-OUT.DAT"), padded(text, 1500) + padded("DAVE", 25) + "M");

    const auto directory = shot("directory.png");
    EXPECT_TRUE(showsText(directory, 5, 26, "    Select The Addressee", 15));
    EXPECT_TRUE(showsText(directory, 7, 28, "< Player Name           >", 7));
    EXPECT_TRUE(showsText(directory, 8, 24, "  1", 15));
    // Colour 14 marks the highlighted row and 9 the others. Entry 1 is on screen row 8 and entry
    // 10 on row 17, which makes a page of ten.
    EXPECT_TRUE(showsText(directory, 8, 28, padded("ALICE", 25), 14));
    EXPECT_TRUE(showsText(directory, 9, 28, padded("BOB", 25), 9));
    EXPECT_TRUE(showsText(directory, 10, 28, padded("CAROL", 25), 9));
    EXPECT_TRUE(showsText(directory, 17, 24, " 10", 15));
    EXPECT_TRUE(showsText(directory, 19, 24, "(A)", 15));
    EXPECT_TRUE(showsText(directory, 21, 28, "Delete Existing Player", 14));
    EXPECT_TRUE(showsText(directory, 23, 23, "Select Item From List (PG-Up/Down)", 15));
    EXPECT_TRUE(showsText(directory, 6, 19, "          Enter Player 2's Name", 11));
    ASSERT_EQ(directory.size(), 640u * 350u);
    // The index is y * 640 + x. The pixel at (125, 40) has colour 11 while its diagonal neighbours
    // on both sides have 9, so a line that is shifted or too thick fails.
    EXPECT_EQ(directory[40 * 640 + 125], 11);
    EXPECT_EQ(directory[39 * 640 + 124], 9);
    EXPECT_EQ(directory[41 * 640 + 126], 9);
    EXPECT_EQ(directory[330 * 640 + 500], 11);

    const auto changed = shot("changed.png");
    EXPECT_TRUE(showsText(changed, 8, 28, padded("ALICE", 25), 9));
    EXPECT_TRUE(showsText(changed, 9, 28, padded("BOBBY", 25), 9));
    EXPECT_TRUE(showsText(changed, 10, 28, padded("DAVE", 25), 14)) << "the highlight stays on row 3";
    // DAVE stood on this row before the deletion, so his old name must have been cleared.
    EXPECT_TRUE(showsText(changed, 11, 28, padded("", 25), 9));

    const auto boards = shot("boards.png");
    EXPECT_TRUE(showsText(boards, 4, 20, "Select Local or National(Inter) BBS names", 15));
    EXPECT_TRUE(showsText(boards, 6, 11, "<Name  > <Format  > <C> <Packer> <UnPack> <Description       >", 7));
    EXPECT_TRUE(showsText(boards, 7, 7, "  1", 15));
    // The description is shown with one capital and the rest small, whichever way it is stored:
    // "our own board" and "NATIONAL MAIL" both change. The other columns appear as stored.
    EXPECT_TRUE(showsText(boards, 7, 11, "HOMER    QWK        H1  PKZIP    PKUNZIP  Our own board       ", 14));
    EXPECT_TRUE(showsText(boards, 8, 11, "WAVES    BLUEWAVE   W2  PKZIP    PKUNZIP  National mail       ", 5));
    EXPECT_TRUE(showsText(boards, 18, 30, "Select item from list", 15));
    ASSERT_EQ(boards.size(), 640u * 350u);
    EXPECT_EQ(boards[30 * 640 + 45], 11);
    EXPECT_EQ(boards[260 * 640 + 585], 11);
    EXPECT_EQ(boards[29 * 640 + 44], 9);
}

TEST_F(NewGameRun, EscapeOrAnEmptyChoiceEndsWithNothingWritten) {
    // The last two scripts have already chosen a player, so they also prove that nothing is
    // written before a board is chosen.
    const char* scripts[] = {
        "{ESC}",                     // the directory
        "{PGDN}{ENTER}",             // an empty row of the directory
        "{DOWN}{ENTER}{ESC}",        // the board list
        "{ENTER}{PGDN}{ENTER}",      // an empty row of the board list
    };
    for (const char* keys : scripts) {
        const BinaryRun result = run(keys);
        EXPECT_EQ(result.status, 0) << keys << result.errors;
        EXPECT_EQ(drive.read("VREN/VREN-IN.DAT"), newGameHandover()) << keys;
        EXPECT_EQ(drive.read("VREN/VREN-CFG.DAT"), configBytes(gameSystemConfig())) << keys;
        EXPECT_FALSE(drive.exists("VREN/VREN-OUT.DAT")) << keys;
    }
}

TEST_F(NewGameRun, TheOwnPlayerIsRefusedAndTheDirectoryShownAgain) {
    std::vector<std::string> config = gameSystemConfig();
    for (int i = 1; i <= 10; ++i) config.push_back(directoryRecord("FILLER " + std::to_string(i)));
    config.push_back(directoryRecord(kOwnName));  // entry 14, on the second page
    writeConfig(drive, config);
    // {PGDN} leads to entry 11 and three {DOWN} to entry 14. The {ESC} and y must leave the
    // warning standing: had either closed it, the {ENTER} would have chosen ALICE, and again.png
    // would show the board list instead of the directory.
    const BinaryRun result = run("{PGDN}{DOWN}{DOWN}{DOWN}{ENTER}{SHOT warning.png}{ESC}y{ENTER}{SHOT again.png}{ESC}");
    EXPECT_EQ(result.status, 0) << result.errors;
    const auto warning = shot("warning.png");
    EXPECT_TRUE(showsText(warning, 7, 26, "         W A R N I N G         ", 12));
    EXPECT_TRUE(showsText(warning, 9, 26, "    Player Has Been Entered!   ", 14));
    EXPECT_TRUE(showsText(warning, 11, 26, "   Press <Enter> To Try Again  ", 14));
    ASSERT_EQ(warning.size(), 640u * 350u);
    EXPECT_EQ(warning[70 * 640 + 190], 15);
    EXPECT_EQ(warning[170 * 640 + 460], 15);
    const auto again = shot("again.png");
    EXPECT_TRUE(showsText(again, 8, 24, "  1", 15)) << "the first page";
    EXPECT_TRUE(showsText(again, 8, 28, padded("ALICE", 25), 14));
    EXPECT_EQ(drive.read("VREN/VREN-IN.DAT"), newGameHandover());
}

// "A" on a full first page edits the new player on the second page; the
// highlight, on row 5 before, never stays on a blank row there, so Enter
// chooses a player instead of ending the setup.
TEST_F(NewGameRun, AfterAnAddOnAFullPageEnterChoosesAPlayer) {
    std::vector<std::string> config = gameSystemConfig();
    for (int i = 1; i <= 7; ++i) config.push_back(directoryRecord("FILLER " + std::to_string(i)));  // entries 4-10
    writeConfig(drive, config);
    const struct {
        const char* name;
        const char* keys;
        const char* chosen;
    } cases[] = {
        {"the new player is chosen", "{DOWN}{DOWN}{DOWN}{DOWN}aZED{ENTER}{ENTER}", "ZED"},
        {"an add given up: the player it stood on", "{DOWN}{DOWN}{DOWN}{DOWN}a{ESC}{ENTER}", "FILLER 2"},
    };
    for (const auto& k : cases) {
        // The first case saves ZED in the configuration, so it is written anew. The old message is
        // removed so that it can't pass for the next case's.
        writeConfig(drive, config);
        std::filesystem::remove(drive.path("VREN/VREN-OUT.DAT"));
        const BinaryRun result = run(std::string(k.keys) + "{ENTER}Hi{F2}Yx");
        ASSERT_EQ(result.status, 0) << k.name << result.errors;
        const std::string out = drive.read("VREN/VREN-OUT.DAT");
        // 1500 characters of text, 25 of addressee and one of kind make 1526. Stopping here on a
        // shorter file also keeps substr from throwing.
        ASSERT_EQ(out.size(), 1526u) << k.name << ": a message was sent";
        EXPECT_EQ(out.substr(1500, 25), padded(k.chosen, 25)) << k.name;
    }
}

TEST_F(NewGameRun, ANameThatDiffersOnlyInCaseIsAnotherPlayer) {
    std::vector<std::string> config = gameSystemConfig();
    config.push_back(directoryRecord("Local Hero"));  // entry 4, as the game system stored it
    writeConfig(drive, config);
    // The second {ENTER} tells the two outcomes apart. If the name is accepted it chooses HOMER,
    // and the record is written back; if the warning came up it would only lead back to the
    // directory, leaving the record as it was.
    const BinaryRun result = run("{DOWN}{DOWN}{DOWN}{ENTER}{ENTER}{ESC}y");
    EXPECT_EQ(result.status, 0) << result.errors;
    std::string handover = newGameHandover();
    handover.replace(0, 12, "HOMER.QWK   ");
    handover.replace(1673, 3, "H1 ");
    EXPECT_EQ(drive.read("VREN/VREN-IN.DAT"), handover);
    EXPECT_FALSE(drive.exists("VREN/VREN-OUT.DAT")) << "the quit writes no message";
}

// A new game stopped while its first message is written: the setup has
// written the hand-over record back, and the next start, which runs the
// setup again, offers the draft once the opponent is chosen.
TEST_F(NewGameRun, AStoppedFirstMessageIsOfferedAfterTheNextSetupOnlyToItsAddressee) {
    // `state` keeps the drafts across the three runs on `drive`; `oneGo` gets the same input files
    // and shows what an uninterrupted run writes.
    TempDrive state, oneGo;
    for (const char* file : {"VREN/VREN-CFG.DAT", "VREN/VREN-IN.DAT", "VREN/CHARS.SET", "VREN/FACES/HERO.FCE",
                             "VREN/FACES/NPH.FCE", "VREN/FACES/NPY.FCE", "GFX/COMPOSER.001", "GFX/COMPOSER.002",
                             "GFX/COMPOSER.003", "GFX/COMPOSER.004"}) {
        oneGo.write(file, drive.read(file));
    }
    const BinaryRun whole = runVrenmess(oneGo, {.keys = "{ENTER}{ENTER}Hello Alice{ENTER}Second{F2}Yx"});
    ASSERT_EQ(whole.status, 0) << whole.errors;

    const std::map<std::string, std::string> withState = {{"XDG_STATE_HOME", state.root().string()},
                                                          {"VREN_DRAFTS", "on"}};
    // The script ends in the middle of "Second" with the program still waiting for keys, which
    // gives status 3.
    const BinaryRun stopped = runVrenmess(drive, {.keys = "{ENTER}{ENTER}Hello Alice{ENTER}Sec",
                                                  .environment = withState});
    ASSERT_EQ(stopped.status, 3) << stopped.errors;
    ASSERT_NE(drive.read("VREN/VREN-IN.DAT"), newGameHandover()) << "the setup wrote the record back";

    // Another opponent chosen: the draft to the first one is not offered.
    const auto question = drive.path("question.png");
    // {DOWN} chooses BOB. Nothing is typed into his message, so this run adds no draft of its own,
    // and exactly one file must remain.
    const BinaryRun other = runVrenmess(drive, {.keys = "{DOWN}{ENTER}{ENTER}{SHOT question.png}",
                                                .environment = withState});
    EXPECT_EQ(other.status, 3) << other.errors;
    EXPECT_FALSE(showsText(readScreenshot(question), 6, 10, "Restore", 14)) << "not to another addressee";
    std::vector<std::string> waiting;
    for (const auto& entry : std::filesystem::directory_iterator(state.root() / "vrenmess")) {
        waiting.push_back(entry.path().extension().string());
    }
    EXPECT_EQ(waiting, std::vector<std::string>{".txt"}) << "the draft waits, neither taken nor set aside";

    // Y answers the question, and "ond" completes the restored "Sec". This works only if the
    // cursor comes back to where the typing stopped.
    const BinaryRun resumed = runVrenmess(drive, {.keys = "{ENTER}{ENTER}{SHOT question.png}Yond{F2}Yx",
                                                  .environment = withState});
    ASSERT_EQ(resumed.status, 0) << resumed.errors;
    EXPECT_TRUE(showsText(readScreenshot(question), 6, 10, "Restore your message to ALICE of 14.05 ? (Y or N)", 14));
    // Even the identifier must match, since both runs have the same fixed clock and so the same
    // random number.
    EXPECT_EQ(drive.read("VREN/VREN-OUT.DAT"), oneGo.read("VREN/VREN-OUT.DAT"));
    EXPECT_EQ(drive.read("VREN/VREN-IN.DAT"), oneGo.read("VREN/VREN-IN.DAT"));
    EXPECT_FALSE(std::filesystem::exists(state.root() / "vrenmess") &&
                 !std::filesystem::is_empty(state.root() / "vrenmess"))
        << "sent: no draft left";
}

}  // namespace
}  // namespace vren::test
