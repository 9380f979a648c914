// The composer run as the game system runs it, with a message typed into
// the editor: the screen at chosen moments, read back from screenshots.
#include <gtest/gtest.h>

#include "core/handover_record.h"
#include "image_fixtures.h"
#include "run_binary.h"

namespace vren::test {
namespace {

// Types one message through a scripted run, then reads text and colours off two screenshots by
// text row and column. The drive holds the sample's files or, without a sample, generated ones, so
// the expected screen must fit both. The hand-over record is written last, over the sample's own.
void prepareDrive(const TempDrive& drive) {
    if (std::filesystem::exists(std::filesystem::path(SAMPLE_DRIVE) / "VREN")) {
        copySampleDrive(drive);
    } else {
        writeBackdropAndFont(drive);
    }
    HandoverRecord record;
    record.bytes.assign(HandoverRecord::kLength, ' ');
    record.set(HandoverRecord::kPacketFileName, "BOARD.QWK");
    record.set(HandoverRecord::kGameName, "GAME 1");
    record.set(HandoverRecord::kMessageText, "NO:MESSAGE:HERE");
    drive.write("VREN/VREN-IN.DAT", record.bytes);
}

TEST(EditorRun, AMessageIsTypedOnSeveralLinesAndTheRunIsLeft) {
    TempDrive drive;
    prepareDrive(drive);
    // The first shot is taken before any typing and the second after the last Up; both are read
    // once the run has ended.
    const BinaryRun run = runVrenmess(
        drive, {.keys = "{SHOT first.png}Dear Anne,{ENTER}{ENTER}see you{F1}"
                        "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}"
                        "{UP}{UP}{UP}{UP}{UP}{UP}{UP}{UP}{UP}{UP}{UP}{UP}{UP}{UP}{SHOT edited.png}"
                        "{ESC}Y"});
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_FALSE(drive.exists("VREN/VREN-OUT.DAT")) << "a quit writes nothing";

    const Screen first = screenFromShot(drive.path("first.png"));
    EXPECT_EQ(textAt(first, 23, 58, 17), "C  1 L  1 INS OFF");
    // Reading starts one column left of the text, so the ruler's 1 is at screen column 15, text
    // column 10.
    EXPECT_EQ(textAt(first, 15, 5, 71),
              " ....|....1....|....2....|....3....|....4....|....5....|....6....|....7");
    EXPECT_EQ(textAt(first, 22, 58, 17), "F7-Subj BOARD.QWK");
    // Column 66 is the B of BOARD.QWK: 58 plus the eight characters of "F7-Subj ".
    EXPECT_EQ(textColourAt(first, 22, 66), 14);
    EXPECT_EQ(textColourAt(first, 4, 6), 14) << "the blank cursor block on column 1";

    const Screen edited = screenFromShot(drive.path("edited.png"));
    EXPECT_EQ(textAt(edited, 4, 6, 10), "Dear Anne,");
    EXPECT_EQ(textColourAt(edited, 4, 7), 11);
    // Two Enters put this line two rows below row 4; typed in small letters, it must show capitals
    // after F1.
    EXPECT_EQ(textAt(edited, 6, 6, 8), "SEE YOU ");
    EXPECT_EQ(textAt(edited, 23, 58, 9), "C  1 L  8") << "Up and Down keep the column";
}

}  // namespace
}  // namespace vren::test
