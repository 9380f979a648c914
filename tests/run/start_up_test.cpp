/*
 * Checks how a run starts and how it ends early. The arguments are formed into one command line,
 * and an empty one ends the run before anything is drawn or opened. A failure travels as a
 * FailureStop, whose text and address failureLine() turns into one sentence. reportFailure() sends
 * that sentence to the screen and standard output, names the failing file on standard error, and
 * waits for a key at an interactive console; reportBreak() just marks the cursor's place.
 */
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "image_fixtures.h"
#include "platform/run_end.h"
#include "run/end_report.h"
#include "run/start_up.h"
#include "test_composer.h"

namespace vren::test {
namespace {

struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string expected;
};

// Letters a to z become capitals and a byte such as 0xE4 passes unchanged. Blanks are dropped in
// front but kept at the end, and a carriage return cuts off itself and what follows it, so "gfx\",
// return, "rest" leaves "GFX\".
TEST(CommandLine, FormedFromTheArguments) {
    const CommandLineCase cases[] = {
        {"capitals", {"\\vren\\gfx\\"}, "\\VREN\\GFX\\"},
        {"leading blanks go, trailing blanks stay", {"   c:\\gfx\\  "}, "C:\\GFX\\  "},
        {"arguments joined by single blanks", {"a", "b c"}, "A B C"},
        {"ended before a carriage return", {"gfx\\\rrest"}, "GFX\\"},
        {"blanks only", {"   "}, ""},
        {"no arguments", {}, ""},
        {"other characters unchanged", {"\xe4x\\"}, "\xe4X\\"},
    };
    for (const CommandLineCase& k : cases) EXPECT_EQ(formCommandLine(k.arguments), k.expected) << k.name;
}

TEST(StartUp, AnEmptyCommandLineEndsAtOnceTouchingNothing) {
    TestComposer t("");
    expectRunEnded([&] { return runComposer(t.c), true; });
    EXPECT_FALSE(t.screen().inGraphicsMode());
    EXPECT_TRUE(std::filesystem::is_empty(t.tp.drive.root())) << "no file is opened, so none is created";
    EXPECT_EQ(t.c.state.bannerText, "PROTOTYPE - JUST FOR FUN");
    EXPECT_EQ(t.c.keys.keyF1, 59);
    EXPECT_EQ(t.c.keys.keyDelete, 83);
}

TEST(StartUp, TheRandomGeneratorIsSeededFromTheClock) {
    TestComposer t("");
    expectRunEnded([&] { return runComposer(t.c), true; });
    Random expected;
    // 14:05:09 as seconds since midnight: 50400 + 300 + 9 = 50709. Comparing the first number
    // drawn also shows that the run took none itself before it ended.
    expected.seedRandom(14 * 3600 + 5 * 60 + 9);
    EXPECT_EQ(t.tp.random.randomFraction(), expected.randomFraction());
}

TEST(FailureLine, ItsPiecesInOrder) {
    EXPECT_EQ(failureLine(FailureStop{"File not found", "1A2B:003C"}),
              "File not found in line No line number in module VRENMESS at address 1A2B:003C");
}

TEST(FailureLine, EachOperationHasItsOwnAddressOfFourAndFourHexDigits) {
    const auto hexDigit = [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'); };
    // Holds views into the table's text, not copies; insert() reports false for an address seen
    // before.
    std::set<std::string_view> seen;
    for (const FailureAddress& row : kFailureAddresses) {
        const std::string_view a = row.address;
        const int operation = static_cast<int>(row.operation);
        // Four digits, a colon at index 4 and four more digits make 9.
        ASSERT_EQ(a.size(), 9u) << operation << ": " << a;
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(i == 4 ? a[i] == ':' : hexDigit(a[i])) << a;
        EXPECT_TRUE(seen.insert(a).second) << operation << ": " << a << " names another operation already";
    }
}

TEST(FailureLine, TheAddressIsTheFailingOperations) {
    const FailureStop stop = expectFailure([] { failureStop("Disk full", FailingOperation::messageWrite); });
    EXPECT_EQ(stop.text, "Disk full");
    EXPECT_EQ(stop.where, "E073:0059");
    // The literal above pins the table's entry; this line pins that failureStop() gives the same
    // address as the lookup.
    EXPECT_EQ(stop.where, failureAddress(FailingOperation::messageWrite));
    const FailureStop detailed =
        expectFailure([] { failureStop("Bad file mode", "\\VREN\\CHARS.SET", FailingOperation::fontLoad); });
    EXPECT_EQ(detailed.where, "A6C8:0020");
    EXPECT_EQ(detailed.detail, "\\VREN\\CHARS.SET");
}

struct CursorCase {
    const char* name;
    int row, column;
    int failureRow;
};

// The failure line starts a new line at the text cursor, also when the cursor
// stands in column 1: the row under the cursor keeps what it shows.
TEST(FailureReport, WrittenOverThePictureOnANewLineAndToStandardOutput) {
    const CursorCase cases[] = {
        {"inside a row", 5, 10, 6},
        {"column 1 of the ruler row", 15, 1, 16},
        {"column 1 of row 1", 1, 1, 2},
    };
    // 77 characters, so it fits a row of 80 columns without wrapping and can be read back from one
    // row.
    const std::string line = "Path not found in line No line number in module VRENMESS at address 0001:0002";
    for (const CursorCase& k : cases) {
        TestPlatform tp;
        tp.screen.enterGraphicsMode();
        tp.screen.fillBox(0, 0, 639, 349, 1);
        tp.screen.moveCursor(k.row, 1);
        tp.screen.setTextColor(14);
        // Leaves the cursor in k.column: column 10 takes nine letters, column 1 an empty string
        // that moves nothing.
        tp.screen.printText(std::string(static_cast<std::size_t>(k.column - 1), 'R'));
        tp.screen.setTextColor(15);
        tp.typeKeys("AB");
        reportFailure(tp.platform(), FailureStop{"Path not found", "0001:0002"});
        EXPECT_EQ(textAt(tp.screen, k.failureRow, 1, static_cast<int>(line.size())), line) << k.name;
        if (k.column == 1 && k.failureRow != k.row) {
            // The middle of the row's first cell: row 15 gives y 14 * 14 + 7 = 203, which must
            // still have the backdrop's colour 1.
            EXPECT_EQ(tp.screen.pixel(4, (k.row - 1) * 14 + 7), 1) << k.name << ": the cursor's row stays";
        }
        EXPECT_EQ(tp.console.output, "\n" + line + "\n") << k.name;
        EXPECT_EQ(tp.screen.pixel(639, 349), 1) << k.name << ": the picture stays";
        EXPECT_EQ(tp.platform().keyboard.readKey(), "A") << k.name << ": no key wait when redirected";
    }
}

TEST(FailureReport, StandardErrorNamesWhatFailed) {
    TestPlatform tp;
    tp.screen.enterGraphicsMode();
    reportFailure(tp.platform(), FailureStop{"File not found", "0001:0002", "\\VREN\\CHARS.SET (/srv/VREN/CHARS.SET)"});
    // The detail goes before the text here, and the line on standard output does without it.
    EXPECT_EQ(tp.console.errors, "vrenmess: \\VREN\\CHARS.SET (/srv/VREN/CHARS.SET): File not found\n");
    EXPECT_EQ(tp.console.output, "\nFile not found in line No line number in module VRENMESS at address 0001:0002\n")
        << "standard output keeps only the failure line";
}

TEST(FailureReport, InteractiveFailuresWaitForOneKey) {
    TestPlatform tp;
    tp.screen.enterGraphicsMode();
    tp.screen.setTextColor(15);
    tp.console.interactiveConsole = true;
    // None of these keys may be left over: a Z still waiting would come out of readKey() below in
    // place of the empty string.
    tp.typeKeys("{BURST}XY{/BURST}Z");
    reportFailure(tp.platform(), FailureStop{"Disk full", "0001:0002"});
    EXPECT_NE(tp.console.output.find("Hit any key to return to system"), std::string::npos);
    EXPECT_EQ(textAt(tp.screen, 2, 1, 9), "Disk full");
    EXPECT_EQ(textAt(tp.screen, 4, 1, 31), "Hit any key to return to system");
    EXPECT_EQ(tp.platform().keyboard.readKey(), "");
    EXPECT_THROW(tp.platform().keyboard.readKey(), KeyScriptEnded) << "typed keys and the answer were all read";
}

TEST(FailureReport, BreakWritesOnlyTheBreakMark) {
    TestPlatform tp;
    tp.screen.enterGraphicsMode();
    tp.screen.setTextColor(15);
    tp.screen.moveCursor(4, 20);
    reportBreak(tp.platform());
    // Printed right at the cursor, in columns 20 to 26, where a failure would first start a new
    // line.
    EXPECT_EQ(textAt(tp.screen, 4, 20, 7), "*Break*");
    EXPECT_EQ(tp.screen.cursorRow(), 4) << "no new line";
}

}  // namespace
}  // namespace vren::test
