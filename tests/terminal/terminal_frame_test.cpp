// Page 0 as terminal cells: colours, text cells and half blocks, the frame
// on terminals of other sizes, and the bytes that update a terminal.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/backends/terminal/terminal_frame.h"
#include "platform/backends/terminal/text_marks.h"
#include "platform/keys/cp437.h"

namespace vren {
namespace {

// Each row of the table is checked three ways below: as a foreground on black, as a background
// under light grey, and as both at once in 24-bit colour. The strings are spliced straight into
// the expected sequences, so they hold bare parameters without ESC, "[" or "m".
struct ColourCase {
    const char* name;
    // PC and ANSI numbering swap red and blue: PC 1 (blue) is ANSI 34 while PC 4 (red) is ANSI 31,
    // so a code cannot be had by adding 30 to this number.
    int pc;
    const char* ansiForeground;
    const char* ansiBackground;
    // Brown breaks the pattern of the dark colours: its green is 85, not 170, or it would be a
    // dark yellow.
    const char* rgb;
};

// The PC colours and the ANSI colours in which terminals show them.
const ColourCase kColours[] = {
    {"black", 0, "30", "40", "0;0;0"},           {"blue", 1, "34", "44", "0;0;170"},
    {"green", 2, "32", "42", "0;170;0"},         {"cyan", 3, "36", "46", "0;170;170"},
    {"red", 4, "31", "41", "170;0;0"},           {"magenta", 5, "35", "45", "170;0;170"},
    {"brown", 6, "33", "43", "170;85;0"},        {"light grey", 7, "37", "47", "170;170;170"},
    {"dark grey", 8, "90", "100", "85;85;85"},   {"light blue", 9, "94", "104", "85;85;255"},
    {"light green", 10, "92", "102", "85;255;85"}, {"light cyan", 11, "96", "106", "85;255;255"},
    {"light red", 12, "91", "101", "255;85;85"}, {"light magenta", 13, "95", "105", "255;85;255"},
    {"yellow", 14, "93", "103", "255;255;85"},   {"white", 15, "97", "107", "255;255;255"},
};

TEST(TerminalColours, PcColoursBecomeAnsiColours) {
    for (const ColourCase& k : kColours) {
        EXPECT_EQ(colourSequence(k.pc, 0, ColourMode::ansi16), std::string("\x1b[") + k.ansiForeground + ";40m")
            << k.name;
        EXPECT_EQ(colourSequence(7, k.pc, ColourMode::ansi16), std::string("\x1b[37;") + k.ansiBackground + "m")
            << k.name;
        // The same colour goes in both places, so this one line checks the 38;2 and the 48;2 half
        // against the same three numbers.
        EXPECT_EQ(colourSequence(k.pc, k.pc, ColourMode::trueColour),
                  std::string("\x1b[38;2;") + k.rgb + ";48;2;" + k.rgb + "m")
            << k.name;
    }
}

// ANSI-BBS terminals: bold makes the foreground bright, blink the
// background (their bright backgrounds).
TEST(TerminalColours, ABbsClientGetsBoldAndBlinkForBright) {
    // Bright colours are the dark ones plus 8: 15 is 7 + 8, giving 1 and 37, and 9 is 1 + 8,
    // giving 5 and 44. The leading 0 is needed because a colour code alone does not end the bold
    // or blink left by the cell before.
    EXPECT_EQ(colourSequence(15, 9, ColourMode::bbs), "\x1b[0;1;37;5;44m");
    EXPECT_EQ(colourSequence(7, 1, ColourMode::bbs), "\x1b[0;37;44m");
    EXPECT_EQ(colourSequence(0, 14, ColourMode::bbs), "\x1b[0;30;5;43m");
    // Without blink a bright background has no code, so yellow (14) falls back to its dark
    // partner, 6, sent as 43.
    EXPECT_EQ(colourSequence(0, 14, ColourMode::basic16), "\x1b[0;30;43m") << "no blink elsewhere";
    // A plain reset instead of 39;49: it restores the terminal's own colours and ends bold and
    // blink as well, using only a parameter that ANSI-BBS terminals take.
    EXPECT_EQ(colourSequence(kTerminalDefaultColour, kTerminalDefaultColour, ColourMode::bbs), "\x1b[0m");
}

TEST(TerminalColours, CellsOutsideThePictureKeepTheTerminalsColours) {
    for (const ColourMode mode : {ColourMode::ansi16, ColourMode::trueColour}) {
        EXPECT_EQ(colourSequence(kTerminalDefaultColour, kTerminalDefaultColour, mode), "\x1b[39;49m");
    }
}

// A screen in graphics mode with `draw` done on it, its text kept as the
// terminal keeps it.
template <typename Draw>
Screen screenWith(Draw draw) {
    Screen screen;
    // Switched on before `draw` runs, so that what `draw` prints can come out as characters and
    // not just as pixels.
    keepTextMarks(screen);
    screen.enterGraphicsMode();
    draw(screen);
    // Some tests go on printing on the returned screen and expect characters there too, so keeping
    // text has to outlast the return.
    return screen;
}

// Colours the pixels of text cell (1, 1) from a list of rows of 8.
void paintCell(Screen& s, const std::vector<std::vector<int>>& rows) {
    // Boxes of one pixel, both corners included. A full cell is 14 rows, and each row must have 8
    // entries, since the index is not checked.
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < 8; ++x) s.fillBox(x, y, x, y, rows[y][x]);
    }
}

// A drawing step and the cell it must give. The step is a std::function because the table mixes
// lambdas of different types, one of which captures the colour rows of its test.
struct CellCase {
    const char* name;
    std::function<void(Screen&)> draw;
    // In a half-block cell the foreground is the upper half and the background the lower. A cell
    // of one colour is a space with that colour in both places, so equal pictures compare equal.
    TerminalCell cell;  // how text cell (1, 1) is shown
};

// A cell is 8 x 14 pixels, so each half has 7 rows, 56 pixels, and shows one colour. In the "most
// frequent" case colour 9 covers 3 rows and 6 pixels more, 30 in all, against 26 left of colour 3.
// In the tie, 12 and 5 have 28 each and 5 wins; the lower half is 5 too, so the cell becomes a
// plain space.
TEST(TerminalCells, PrintedCharactersAndHalfBlocks) {
    // Parentheses matter here: they make eight copies of the colour, where braces would make a
    // list of two numbers.
    const std::vector<int> blue(8, 1), red(8, 4);
    const CellCase cases[] = {
        {"a printed letter in its colours", [](Screen& s) { s.setTextColors(14, 1), s.printText("A"); }, {U'A', 14, 1}},
        {"a PC character", [](Screen& s) { s.printText("\xB0"); }, {U'\u2591', 7, 0}},
        {"a control-code symbol is blank", [](Screen& s) { s.printText("\x01"); }, {U' ', 7, 0}},
        {"character 0 is blank", [](Screen& s) { s.printText(std::string(1, '\0')); }, {U' ', 7, 0}},
        {"a printed cell drawn over is a picture", [](Screen& s) { s.printText("A"), s.fillBox(0, 0, 7, 13, 5); },
         {U' ', 5, 5}},
        {"halves of two colours", [&](Screen& s) { paintCell(s, {blue, blue, blue, blue, blue, blue, blue, red,
                                                                  red, red, red, red, red, red}); },
         {U'\u2580', 1, 4}},
        {"both halves alike", [](Screen& s) { s.fillBox(0, 0, 7, 13, 2); }, {U' ', 2, 2}},
        {"the halves meet between rows 6 and 7", [](Screen& s) { s.fillBox(0, 0, 7, 3, 4), s.fillBox(0, 4, 7, 10, 2); },
         {U'\u2580', 4, 2}},
        {"the most frequent colour wins",
         [](Screen& s) { s.fillBox(0, 0, 7, 6, 3), s.fillBox(0, 0, 7, 2, 9), s.fillBox(0, 3, 5, 3, 9); },
         {U'\u2580', 9, 0}},
        {"a tie goes to the lower colour",
         [](Screen& s) { s.fillBox(0, 0, 3, 6, 12), s.fillBox(4, 0, 7, 6, 5), s.fillBox(0, 7, 7, 13, 5); },
         {U' ', 5, 5}},
    };
    for (const CellCase& k : cases) {
        const Screen screen = screenWith(k.draw);
        EXPECT_EQ(renderCell(screen, 1, 1), k.cell) << k.name;
    }
}

TEST(TerminalCells, EveryCellIsTakenFromItsOwnPixels) {
    const Screen screen = screenWith([](Screen& s) {
        // Column 80 begins at pixel 8 * 79 = 632 and row 25 at 14 * 24 = 336, so the box covers
        // exactly the last cell.
        s.fillBox(8 * 79, 14 * 24, 639, 349, 11);  // row 25, column 80
        s.moveCursor(2, 3);
        s.printText("Q");
    });
    EXPECT_EQ(renderCell(screen, 25, 80), (TerminalCell{U' ', 11, 11}));
    // The neighbours must stay black: an offset of one cell or a few pixels would let the fill or
    // the Q show up here.
    EXPECT_EQ(renderCell(screen, 25, 79), (TerminalCell{U' ', 0, 0}));
    EXPECT_EQ(renderCell(screen, 2, 3), (TerminalCell{U'Q', 7, 0}));
    EXPECT_EQ(renderCell(screen, 2, 4), (TerminalCell{U' ', 0, 0}));
}

TEST(TerminalFrames, TheGridInTheMiddleOfALargerTerminal) {
    const Screen screen = screenWith([](Screen& s) { s.fillBox(0, 0, 639, 349, 1); });
    // Sizes are given as columns, then rows, while `at` takes row, then column.
    const TerminalFrame frame = composeFrame(screen, {101, 30});
    // 21 spare columns and 5 spare rows: 10 left, 2 above.
    EXPECT_EQ(frame.at(3, 11), (TerminalCell{U' ', 1, 1}));
    // The grid's last cell: row 2 + 25 = 27, column 10 + 80 = 90. The cells checked next lie one
    // step outside each edge and must be default cells, in the terminal's own colours, not black
    // ones.
    EXPECT_EQ(frame.at(27, 90), (TerminalCell{U' ', 1, 1}));
    EXPECT_EQ(frame.at(3, 10), TerminalCell{});
    EXPECT_EQ(frame.at(2, 11), TerminalCell{});
    EXPECT_EQ(frame.at(27, 91), TerminalCell{});
    EXPECT_EQ(frame.at(28, 11), TerminalCell{});
    EXPECT_EQ(frame.at(30, 1), TerminalCell{}) << "no size message when the grid fits";
}

// Text in the bitmap font and framed panels read as characters, over a
// picture that stays half blocks.
TEST(TerminalFrames, FontTextAndFramesAreCharacters) {
    const Screen screen = screenWith([](Screen& s) {
        s.fillBox(0, 0, 639, 349, 6);
        // Room for three letters of 6 x 7 pixels. R covers x 42-47, inside column 6, the space
        // 48-53, inside column 7, and I 54-59, which straddles columns 7 and 8 and is expected in
        // 8, where four of its six pixels lie.
        s.fillBox(42, 212, 59, 218, 0);
        // Only 10 of a letter's 42 pixels are lit, yet the letter must come out in colour 14: its
        // colour is not the most frequent one, as it would be for a picture cell.
        s.fillBox(43, 213, 44, 217, 14);  // a little of each letter lit
        s.fillBox(55, 213, 56, 217, 14);
        s.markFontText(42, 212, 6, 7, "R I");
        s.fillBox(50, 50, 590, 100, 0);
        // The edges fall inside cells, not on their borders: x 50 and 590 lie in columns 7 and 74,
        // y 50 and 100 in rows 4 and 8. The corners are expected there.
        s.drawBox(50, 50, 590, 100, 11);
        s.setTextColors(15, 0);
        s.moveCursor(6, 10);
        s.printText("Y");
    });
    const TerminalFrame frame = composeFrame(screen, {80, 25});
    EXPECT_EQ(frame.at(16, 6), (TerminalCell{U'R', 14, 0}));
    EXPECT_EQ(frame.at(16, 7), (TerminalCell{U' ', 0, 0}));
    EXPECT_EQ(frame.at(16, 8), (TerminalCell{U'I', 14, 0}));
    EXPECT_EQ(frame.at(4, 7), (TerminalCell{U'\u250C', 11, 0}));
    EXPECT_EQ(frame.at(4, 74), (TerminalCell{U'\u2510', 11, 0}));
    EXPECT_EQ(frame.at(8, 7), (TerminalCell{U'\u2514', 11, 0}));
    EXPECT_EQ(frame.at(8, 74), (TerminalCell{U'\u2518', 11, 0}));
    EXPECT_EQ(frame.at(4, 30), (TerminalCell{U'\u2500', 11, 0}));
    EXPECT_EQ(frame.at(6, 7), (TerminalCell{U'\u2502', 11, 0}));
    EXPECT_EQ(frame.at(6, 10), (TerminalCell{U'Y', 15, 0}));
    EXPECT_EQ(frame.at(1, 1), (TerminalCell{U' ', 6, 6})) << "the picture around stays";
}

// What a terminal can do, and the exact bytes that must open the update for it.
struct ModeCase {
    const char* name;
    TerminalAbilities abilities;
    const char* bytes;  // what one cell of each kind sends
};

// One printed bright letter on blue, one highlighted letter (dark on light
// grey), one half-block picture cell, one frame corner.
TEST(TerminalFrames, EachTerminalGetsTheCodesItKnows) {
    // Four cells side by side in row 1: A, B, a red box over the upper half of column 3 (x 16-23,
    // y 0-6), and a frame whose corner at x 24 falls in column 4.
    const Screen screen = screenWith([](Screen& s) {
        s.setTextColors(14, 1);
        s.printText("A");
        s.setTextColors(0, 7);
        s.printText("B");
        s.fillBox(16, 0, 23, 6, 4);
        s.drawBox(24, 0, 100, 30, 10);
    });
    TerminalFrame next = composeFrame(screen, {80, 25});
    TerminalFrame shown = next;
    // Only these four cells differ from `next`, so the update has to start with them. The
    // placeholder matches none of the four, which makes each of them be sent.
    for (int column = 1; column <= 4; ++column) shown.at(1, column) = TerminalCell{U'x', 3, 3};
    const ModeCase cases[] = {
        {"aixterm colours", {ColourMode::ansi16, true},
         "\x1b[1;1H\x1b[93;44mA\x1b[30;47mB\x1b[31;40m\u2580\x1b[92;40m\u250C"},
        {"basic colours, bold for bright", {ColourMode::basic16, true},
         "\x1b[1;1H\x1b[0;1;33;44mA\x1b[0;30;47mB\x1b[0;31;40m\u2580\x1b[0;1;32;40m\u250C"},
        {"24-bit colours", {ColourMode::trueColour, true},
         "\x1b[1;1H\x1b[38;2;255;255;85;48;2;0;0;170mA\x1b[38;2;0;0;0;48;2;170;170;170mB"
         "\x1b[38;2;170;0;0;48;2;0;0;0m\u2580\x1b[38;2;85;255;85;48;2;0;0;0m\u250C"},
        {"no colours: reverse video for highlighting, no half blocks", {ColourMode::none, true},
         "\x1b[1;1H\x1b[0mA\x1b[0;7mB\x1b[0m \u250C"},
        {"no UTF-8: ASCII stand-ins", {ColourMode::ansi16, false},
         "\x1b[1;1H\x1b[93;44mA\x1b[30;47mB\x1b[31;40m \x1b[92;40m+"},
        {"a BBS client: PC characters, bold for bright", {ColourMode::bbs, Characters::cp437},
         "\x1b[1;1H\x1b[0;1;33;44mA\x1b[0;30;47mB\x1b[0;31;40m\xDF\x1b[0;1;32;40m\xDA"},
    };
    for (const ModeCase& k : cases) {
        const std::string bytes = frameUpdate(shown, next, k.abilities);
        // Compared as a prefix: what follows the four cells is left open, and a missing or extra
        // code among them still fails.
        EXPECT_EQ(bytes.substr(0, std::string(k.bytes).size()), k.bytes) << k.name;
    }
}

// The last cell of a BBS client's screen is never written: without the
// mode that stops the cursor there, it would scroll the screen.
TEST(TerminalFrames, ABbsClientsLastCellIsLeftAlone) {
    const Screen screen = screenWith([](Screen& s) {
        s.fillBox(624, 336, 631, 349, 4);   // row 25, column 79: red
        s.fillBox(632, 336, 639, 349, 12);  // column 80: light red
    });
    TerminalFrame next = composeFrame(screen, {80, 25});
    // The frame taken as shown has the same size but default cells, so the whole picture counts as
    // changed and the update runs to the end of the grid.
    const std::string bytes = frameUpdate(TerminalFrame(next.size()), next, {ColourMode::bbs, Characters::cp437});
    EXPECT_TRUE(bytes.ends_with("\x1b[0;31;41m ")) << bytes;
    // 5;41 would be the light red background of column 80, which must not be sent at all, not even
    // earlier in the update.
    EXPECT_EQ(bytes.find(";5;41m"), std::string::npos) << bytes;
    // The same frame for a terminal that is not a BBS client: column 79 is followed by column 80,
    // whose light red keeps its bold foreground but has the dark 41 as background.
    EXPECT_NE(frameUpdate(TerminalFrame(next.size()), next, ColourMode::basic16).find("\x1b[0;31;41m \x1b[0;1;31;41m "),
              std::string::npos)
        << "elsewhere it is written";
}

TEST(TerminalFrames, AsciiStandIns) {
    // Lines and corners keep their shape roughly, blocks and shades become #, and a letter without
    // an ASCII form becomes a question mark. The half block is blank, since a sign in its place
    // would litter pictures.
    const struct {
        char32_t ch;
        char ascii;
    } cases[] = {{U'A', 'A'}, {U'\u2500', '-'}, {U'\u2502', '|'}, {U'\u250C', '+'}, {U'\u256C', '+'},
                 {U'\u2588', '#'}, {U'\u2591', '#'}, {U'\u00E9', '?'}, {U'\u2580', ' '}};
    for (const auto& k : cases) EXPECT_EQ(asciiStandIn(k.ch), k.ascii) << static_cast<unsigned>(k.ch);
}

TEST(TerminalFrames, ASmallTerminalShowsWhatFitsAndTheSizeItNeeds) {
    const Screen screen = screenWith([](Screen& s) { s.fillBox(0, 0, 639, 349, 1); });
    const TerminalFrame frame = composeFrame(screen, {60, 20});
    EXPECT_EQ(frame.at(19, 60), (TerminalCell{U' ', 1, 1}));
    const std::string message = "vrenmess needs a terminal of 80 x 24 (this one is 60 x 20)";
    ASSERT_EQ(sizeNeededText({60, 20}, {80, 24}), message);
    // The notice has 58 characters, so columns 59 and 60 must be blanks in the notice's own
    // colours: the bar fills the row and no picture shows at its end.
    for (int column = 1; column <= 60; ++column) {
        const char32_t ch = column <= static_cast<int>(message.size()) ? message[column - 1] : U' ';
        EXPECT_EQ(frame.at(20, column), (TerminalCell{ch, 0, 7})) << "column " << column;
    }
    // One column too few is enough for the notice, however many rows there are. It stands in the
    // terminal's last row, 40.
    const TerminalFrame narrowButHigh = composeFrame(screen, {79, 40});
    EXPECT_EQ(narrowButHigh.at(25, 79), (TerminalCell{U' ', 1, 1}));
    EXPECT_EQ(narrowButHigh.at(40, 1).ch, U'v');
}

// The notice in the longest form the width takes.
TEST(TerminalFrames, TheSizeNoticeFitsTheWidth) {
    // The long form takes 58 columns, so 57 already gets the next one, which takes 30. At 20
    // columns the 13-character form fits, at 12 only "80x24", and at 3 even that is cut.
    const struct {
        TerminalSize size;
        const char* text;
    } cases[] = {
        {{60, 20}, "vrenmess needs a terminal of 80 x 24 (this one is 60 x 20)"},
        {{57, 20}, "needs 80 x 24, this is 57 x 20"},
        {{40, 12}, "needs 80 x 24, this is 40 x 12"},
        {{20, 12}, "needs 80 x 24"},
        {{12, 5}, "80x24"},
        {{3, 2}, "80x"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(sizeNeededText(k.size, {80, 24}), k.text) << k.size.columns;
        // Checks the table itself, so that an expected text too wide for its terminal cannot be
        // entered by mistake.
        EXPECT_LE(std::string(k.text).size(), static_cast<std::size_t>(k.size.columns));
    }
}

// 80 x 24 leaves out the lowest row that holds picture alone and keeps
// every row with text; where every row has text, the notice asks for 80 x 25.
TEST(TerminalFrames, EightyByTwentyFourLeavesOutARowOfPictureAlone) {
    // Each listed row gets its own letter in column 1, over a picture that covers the whole
    // screen: row 1 is A, row 10 would be J, row 25 is Y. The letter then tells which row of the
    // screen a terminal row shows.
    const auto printedRows = [](std::vector<int> rows) {
        return screenWith([rows](Screen& s) {
            s.fillBox(0, 0, 639, 349, 2);
            for (const int row : rows) {
                s.moveCursor(row, 1);
                s.printText(std::string(1, static_cast<char>('@' + row)));
            }
        });
    };
    std::vector<int> allButTen, all;
    for (int row = 1; row <= 25; ++row) {
        all.push_back(row);
        if (row != 10 && row != 24) allButTen.push_back(row);
    }
    // Row 24 comes last in the list, so it is printed after row 25. Row 10 is the only one left
    // without text.
    allButTen.push_back(24);
    const Screen tenEmpty = printedRows(allButTen);
    EXPECT_EQ(pictureOnlyRow(tenEmpty), 10);
    const TerminalFrame frame = composeFrame(tenEmpty, {80, 24});
    for (int row = 1; row <= 25; ++row) {
        if (row == 10) continue;
        // Rows above the missing one keep their place and those below move up by one, so row 25
        // shows in terminal row 24.
        const int shown = row < 10 ? row : row - 1;
        EXPECT_EQ(frame.at(shown, 1).ch, static_cast<char32_t>('@' + row)) << "row " << row;
    }
    const TerminalFrame wide = composeFrame(tenEmpty, {120, 24});
    // 40 spare columns, 20 of them on the left, put the grid's column 1 in column 21.
    EXPECT_EQ(wide.at(24, 21).ch, U'Y') << "row 25 in the middle of 120 columns";

    // The frame runs from the top pixel of row 23 to the last pixel of row 24. Rows 1-22 and 25
    // are without it, and the lowest of them, 25, is the one left out.
    const Screen withFrame = screenWith([](Screen& s) { s.drawBox(0, 14 * 22, 100, 14 * 24 - 1, 4); });
    EXPECT_EQ(pictureOnlyRow(withFrame), 25);
    EXPECT_EQ(composeFrame(withFrame, {80, 24}).at(24, 1).ch, U'\u2514') << "the frame's bottom row stays";

    const Screen full = printedRows(all);
    // 0 means that no row can be left out, as rows count from 1.
    EXPECT_EQ(pictureOnlyRow(full), 0);
    const TerminalFrame notice = composeFrame(full, {80, 24});
    EXPECT_EQ(notice.at(23, 1).ch, U'W');
    EXPECT_EQ(notice.at(24, 1).ch, U'v');
    // The size asked for comes from the placing of this screen, not from a constant: the same
    // terminal takes the screen with row 10 free without a notice.
    EXPECT_EQ(sizeNeededText({80, 24}, placeGrid(full, {80, 24}).needed),
              "vrenmess needs a terminal of 80 x 25 (this one is 80 x 24)");
}

// Without colours, the line editor's cursor (a character in a colour of
// its own) and highlighted rows are in reverse video; pictures and font
// text are not.
TEST(TerminalFrames, WithoutColoursTheCursorStandsOut) {
    const Screen screen = screenWith([](Screen& s) {
        s.fillBox(0, 14 * 5, 639, 14 * 6, 9);  // a picture band behind row 6
        s.setTextColors(11, 0);
        s.moveCursor(4, 6);
        s.printText("HELLO");
        s.setTextColors(14, 0);
        // HELLO fills columns 6 to 10, so column 8 is the first L. Printing it again in yellow
        // leaves one character whose colour differs from its neighbours', which is how the cursor
        // is to be recognised.
        s.moveCursor(4, 8);
        s.printText("L");  // the cursor on the first L
        s.moveCursor(5, 6);
        s.printText("\xDB");  // the cursor on a blank: a full block
        s.setTextColors(11, 0);
        s.printText("AB");
        s.setTextColors(0, 7);
        s.moveCursor(8, 1);
        s.printText("ROW");
    });
    const TerminalFrame frame = composeFrame(screen, {80, 25});
    const auto reversed = [&](int row, int column) { return frame.at(row, column).highlighted; };
    EXPECT_TRUE(reversed(4, 8)) << "the cursor's character";
    EXPECT_FALSE(reversed(4, 7));
    EXPECT_FALSE(reversed(4, 9));
    // A full block is already solid without colours; reversed, it would turn into a blank and the
    // cursor would vanish.
    EXPECT_FALSE(reversed(5, 6)) << "a block shows as it is";
    EXPECT_TRUE(reversed(8, 1) && reversed(8, 2) && reversed(8, 3)) << "a highlighted row";
    EXPECT_FALSE(reversed(6, 1)) << "a picture";
    TerminalFrame before = frame;
    // Making just this cell differ narrows the update to one move, one reset with reverse video
    // and the letter.
    before.at(4, 8) = TerminalCell{};
    EXPECT_EQ(frameUpdate(before, frame, {ColourMode::none, true}), "\x1b[4;8H\x1b[0;7mL");
}

TEST(TerminalFrames, ASecondFrameWithoutChangesSendsNothing) {
    Screen screen = screenWith([](Screen& s) { s.printText("Hello"); });
    const TerminalFrame first = composeFrame(screen, {80, 25});
    // An empty frame stands for a terminal whose contents are not known, so nothing on it may be
    // taken as already shown.
    const std::string full = frameUpdate(TerminalFrame(), first, ColourMode::ansi16);
    EXPECT_TRUE(full.starts_with("\x1b[0m\x1b[2J")) << "the first frame clears the terminal";
    // The second frame is composed anew, so this also checks that composing an unchanged screen
    // gives equal cells.
    EXPECT_EQ(frameUpdate(first, composeFrame(screen, {80, 25}), ColourMode::ansi16), "");
}

TEST(TerminalFrames, OneChangedCellSendsJustThatCell) {
    Screen screen = screenWith([](Screen& s) { s.printText("Hello"); });
    const TerminalFrame before = composeFrame(screen, {80, 25});
    screen.moveCursor(3, 5);
    screen.setTextColors(14, 0);
    screen.printText("\x82");  // e acute
    // The PC's byte 0x82 must arrive as the two UTF-8 bytes C3 A9, and "Hello" in row 1 must not
    // be sent again.
    EXPECT_EQ(frameUpdate(before, composeFrame(screen, {80, 25}), ColourMode::ansi16),
              "\x1b[3;5H\x1b[93;40m\xC3\xA9");
}

TEST(TerminalFrames, NeighbouringCellsShareOneMoveAndOneColour) {
    Screen screen = screenWith([](Screen&) {});
    const TerminalFrame before = composeFrame(screen, {80, 25});
    screen.moveCursor(2, 79);
    screen.printText("abcd");  // 79, 80, then row 3 columns 1, 2
    // The text runs on into row 3 on the screen, but a terminal may hold its cursor at the right
    // margin, so a new move is needed. The colour still holds after the move and is not repeated.
    EXPECT_EQ(frameUpdate(before, composeFrame(screen, {80, 25}), ColourMode::ansi16),
              "\x1b[2;79H\x1b[37;40mab\x1b[3;1Hcd")
        << "the cursor does not wrap past the last column";
}

// A terminal as the tests need it: cursor moves, colours, clearing, and
// characters that do not wrap at the right margin.
class ModelTerminal {
public:
    // Cells lie row after row in one list, and `size_` is declared before `cells_` so that it is
    // set when the list's length is worked out.
    explicit ModelTerminal(TerminalSize size) : size_(size), cells_(size.columns * size.rows, blank()) {}

    // Splits the bytes into control sequences, each ending at the first H, m or J, and characters,
    // which are written at the cursor with the pen in force. The methods return void because
    // ASSERT macros need that; a failed one leaves only the method it stands in.
    void apply(std::string_view bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            if (bytes[at] == '\x1b') {
                ASSERT_EQ(bytes[at + 1], '[');
                const std::size_t end = bytes.find_first_of("HmJ", at);
                ASSERT_NE(end, std::string_view::npos);
                control(bytes.substr(at, end + 1 - at));
                at = end + 1;
            } else {
                // `decodeUtf8` moves `at` past the character it reads; the loop relies on that to
                // go forward.
                const auto ch = decodeUtf8(bytes, at);
                ASSERT_TRUE(ch);
                cells_[(row_ - 1) * size_.columns + column_ - 1] = {*ch, pen_};
                // At the right margin the cursor stays put. An update that counted on wrapping
                // would overwrite the last column here and fail the comparison.
                if (column_ < size_.columns) ++column_;
            }
        }
    }

    // What shows in a cell: the character and the colour sequence it was
    // written in ("" for the terminal's own colours).
    std::pair<char32_t, std::string> at(int row, int column) const {
        return cells_[(row - 1) * size_.columns + column - 1];
    }

private:
    std::pair<char32_t, std::string> blank() const { return {U' ', ""}; }

    void control(std::string_view sequence) {
        // Drops the two opening bytes and the final letter: "\x1b[3;5H" has 6 bytes, and the 3
        // from the third on are "3;5".
        const std::string parameters(sequence.substr(2, sequence.size() - 3));
        switch (sequence.back()) {
        case 'H':
            row_ = std::stoi(parameters), column_ = std::stoi(parameters.substr(parameters.find(';') + 1));
            ASSERT_TRUE(row_ >= 1 && row_ <= size_.rows && column_ >= 1 && column_ <= size_.columns);
            break;
        // Both ways of asking for the terminal's own colours become "", so they compare equal. Any
        // other sequence replaces the pen whole, so it must name foreground and background
        // together.
        case 'm': pen_ = parameters == "0" || parameters == "39;49" ? "" : std::string(sequence); break;
        case 'J':
            ASSERT_EQ(parameters, "2");
            // Terminals may fill a cleared screen with the current background, so the colours have
            // to be reset before the clearing.
            ASSERT_EQ(pen_, "") << "cleared in the terminal's own colours";
            cells_.assign(cells_.size(), blank());
            break;
        }
    }

    TerminalSize size_;
    std::vector<std::pair<char32_t, std::string>> cells_;
    int row_ = 1, column_ = 1;
    std::string pen_;
};

void expectShows(const ModelTerminal& terminal, const TerminalFrame& frame, ColourMode mode, int step) {
    for (int row = 1; row <= frame.size().rows; ++row) {
        for (int column = 1; column <= frame.size().columns; ++column) {
            const TerminalCell& cell = frame.at(row, column);
            // A cell in the terminal's own colours has to give "", as the model stores it, and not
            // the 39;49 sequence itself.
            const std::string pen = cell.foreground == kTerminalDefaultColour && cell.background == kTerminalDefaultColour
                                        ? ""
                                        : colourSequence(cell.foreground, cell.background, mode);
            // Character and colours must both match, even for a blank whose foreground cannot be
            // seen. The first cell that differs ends the check.
            ASSERT_EQ(terminal.at(row, column), std::make_pair(cell.ch, pen))
                << "step " << step << ", row " << row << ", column " << column;
        }
    }
}

// Random drawing and printing, frame after frame, on a terminal that is
// resized now and then: the terminal always ends up showing the frame.
TEST(TerminalFrames, UpdatesKeepTheTerminalShowingTheFrame) {
    for (const ColourMode mode : {ColourMode::ansi16, ColourMode::trueColour}) {
        // A fixed seed, set again for each mode: a failure can be repeated, and both modes go
        // through the same drawing.
        std::mt19937 random(7);
        const auto between = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
        const TerminalSize sizes[] = {{80, 25}, {100, 30}, {60, 20}, {80, 25}};
        Screen screen = screenWith([](Screen&) {});
        TerminalFrame shown;
        std::optional<ModelTerminal> terminal;
        for (int step = 0; step < 60; ++step) {
            // 15 steps for each size: steps 0-14 use 80 x 25, 15-29 use 100 x 30, 30-44 use 60 x
            // 20, and 45-59 use 80 x 25 again. With more than 60 steps the index would run past
            // the list.
            const TerminalSize size = sizes[step / 15];
            // A new size starts with a blank model while `shown` still has the old size, so the
            // update must redraw in full and not send differences alone.
            if (!terminal || shown.size() != size) terminal.emplace(size);
            const int x = between(0, 639), y = between(0, 349);
            // The far corner may reach x 699 and y 389, past the 640 x 350 picture, so drawing
            // over the edge is exercised too.
            screen.fillBox(x, y, x + between(0, 60), y + between(0, 40), between(0, 15));
            screen.moveCursor(between(1, 25), between(1, 80));
            screen.setTextColors(between(0, 15), between(0, 15));
            // One character repeated up to 12 times, from the full range of bytes, control codes
            // included, and possibly past the right margin.
            screen.printText(std::string(between(1, 12), static_cast<char>(between(0, 255))));
            const TerminalFrame next = composeFrame(screen, size);
            terminal->apply(frameUpdate(shown, next, mode));
            expectShows(*terminal, next, mode, step);
            // The next update is worked out from what was really sent, so an error left in one
            // step would show up in a later one.
            shown = next;
        }
    }
}

}  // namespace
}  // namespace vren
