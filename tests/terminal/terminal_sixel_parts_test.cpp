// The pieces of sixel pictures: the terminal's answers (device attributes,
// cell and text area sizes) taken out from among typed keys, the choice of
// pictures, and the encoder, checked by drawing its images on a model of a
// sixel terminal.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/backends/terminal/sixel_picture.h"
#include "platform/backends/terminal/terminal_replies.h"
#include "platform/backends/terminal/text_marks.h"
#include "platform/picture/png_file.h"

namespace vren {
namespace {

// Table-driven tests cover the parsing of terminal answers and the choice of cell size, then the
// encoder is run against a small sixel interpreter. In the random drawing test each frame's bytes
// go into the same model terminal, so its pixels, cursor and scrolling region carry over from step
// to step, and an update that leaves something stale shows up as a wrong pixel. The expected
// pixels are computed straight from the screen, scaled by nearest neighbour and with colours
// rounded to percent. A last test bounds the size of a small update.
TEST(TerminalAnswers, AnswersAreTakenOutAndKeysStay) {
    // Sizes arrive height first, so "6;13;6t" becomes a cell 6 wide and 13 high. In the attributes
    // answer the first number is the terminal's class, so a 4 means sixel only from the second
    // place on: "?64;4c" has it, "?4;6c" does not.
    const struct {
        const char* name;
        std::string input;
        std::string left;
        TerminalAnswers answers;
    } cases[] = {
        {"xterm -ti vt340", "\x1b[6;13;6t\x1b[4;325;480t\x1b[?63;1;2;4;6;9;15;22c", "",
         {true, true, PixelSize{6, 13}, PixelSize{480, 325}}},
        {"no sixel", "\x1b[?62;1;6;9;15;22c", "", {true, false, {}, {}}},
        {"a 4 that is the class", "\x1b[?4;6c", "", {true, false, {}, {}}},
        {"keys typed around them", "a\x1b[A\x1b[6;16;8tb\x1b[?64;4cc", "a\x1b[Abc", {true, true, PixelSize{8, 16}, {}}},
        {"an answer cut short waits", "x\x1b[?63;4", "x\x1b[?63;4", {}},
        {"a lone ESC stays", "\x1b", "\x1b", {}},
        {"a size of nothing", "\x1b[6;0;0t\x1b[c", "\x1b[c", {false, false, {}, {}}},
        {"other window reports are dropped", "\x1b[8;25;80t", "", {}},
        {"a key sequence is no answer", "\x1b[1;5C\x1b[15~", "\x1b[1;5C\x1b[15~", {}},
        {"too long to be an answer", "\x1b[?" + std::string(80, '1') + "c", "\x1b[?" + std::string(80, '1') + "c", {}},
    };
    for (const auto& k : cases) {
        // takeAnswers edits the string in place, so it works on a copy; what remains in it is what
        // is still to be read as keys, including an answer whose end has not come yet.
        std::string input = k.input;
        TerminalAnswers answers;
        takeAnswers(input, answers);
        EXPECT_EQ(input, k.left) << k.name;
        EXPECT_EQ(answers, k.answers) << k.name;
    }
}

TEST(TerminalAnswers, TheCellSizeAndTheChoiceOfPictures) {
    const TerminalSize cells{80, 25};
    const TerminalAnswers sixelWithCell{true, true, PixelSize{6, 13}, {}};
    // With no cell size reported, the cell is the text area divided by the grid: 800 / 80 = 10
    // wide and 400 / 25 = 16 high.
    const TerminalAnswers sixelWithArea{true, true, {}, PixelSize{800, 400}};
    const TerminalAnswers sixelWithoutSize{true, true, {}, {}};
    const TerminalAnswers noSixel{true, false, PixelSize{6, 13}, {}};
    // Both sizes are unusable here, so falling back from the cell size to the text area must not
    // rescue the choice.
    const TerminalAnswers absurd{true, true, PixelSize{5000, 13}, PixelSize{0, 0}};
    const struct {
        const char* name;
        PictureChoice choice;
        TerminalAnswers answers;
        std::optional<PixelSize> cell;
    } cases[] = {
        {"sixel and the cell size", PictureChoice::ask, sixelWithCell, PixelSize{6, 13}},
        {"sixel and the text area", PictureChoice::ask, sixelWithArea, PixelSize{10, 16}},
        {"sixel without a size: text", PictureChoice::ask, sixelWithoutSize, std::nullopt},
        {"no sixel: text", PictureChoice::ask, noSixel, std::nullopt},
        {"a size that makes no sense: text", PictureChoice::ask, absurd, std::nullopt},
        {"told sixel", PictureChoice::sixel, noSixel, PixelSize{6, 13}},
        {"told sixel without a size: the picture's own", PictureChoice::sixel, TerminalAnswers{}, PixelSize{8, 14}},
        {"told blocks", PictureChoice::blocks, sixelWithCell, std::nullopt},
    };
    for (const auto& k : cases) EXPECT_EQ(sixelCellSize(k.choice, k.answers, cells), k.cell) << k.name;
}

// A sixel terminal as far as the encoder needs one: cursor moves, scrolling
// regions and scrolling down, images at the cursor whose 0 bits leave the
// pixels alone. Pixels hold RGB, -1 where nothing was drawn.
class ModelSixelTerminal {
public:
    ModelSixelTerminal(TerminalSize size, PixelSize cell)
        : size_(size), cell_(cell), pixels_(static_cast<std::size_t>(size.columns * cell.width * size.rows * cell.height), -1) {}

    // Takes only escape sequences, back to back: a stray character of plain text fails the first
    // check. The ASSERT macros return from this function alone, which is why it is void; the
    // calling test goes on after a failure.
    void apply(const std::string& bytes) {
        for (std::size_t at = 0; at < bytes.size();) {
            ASSERT_EQ(bytes[at], '\x1b') << "at " << at;
            if (bytes[at + 1] == 'P') {
                const std::size_t end = bytes.find("\x1b\\", at);
                ASSERT_NE(end, std::string::npos);
                image(bytes.substr(at + 2, end - at - 2));
                at = end + 2;
                continue;
            }
            ASSERT_EQ(bytes[at + 1], '[');
            const std::size_t end = bytes.find_first_of("HrT", at + 2);
            control(bytes.substr(at + 2, end - at - 2), bytes[end]);
            at = end + 1;
        }
    }
    long pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width() + x]; }
    int width() const { return size_.columns * cell_.width; }

private:
    void control(const std::string& parameters, char final) {
        if (final == 'H') {
            row_ = std::stoi(parameters), column_ = std::stoi(parameters.substr(parameters.find(';') + 1));
        } else if (final == 'r') {
            // An empty parameter list restores the full screen as the region. Setting a region
            // also homes the cursor, so the stream has to move it again before it draws an image.
            top_ = parameters.empty() ? 1 : std::stoi(parameters);
            bottom_ = parameters.empty() ? size_.rows : std::stoi(parameters.substr(parameters.find(';') + 1));
            row_ = column_ = 1;
        } else {  // T: the region moves down one row
            const int rowPixels = cell_.height * width();
            // Goes from the bottom up so that each row is copied before it is overwritten. With
            // region 2 to 4, row 3 goes to 4, then 2 to 3, and row 2 is cleared. Rows count from
            // 1, hence row - 2 as the source and row - 1 as the target.
            for (int row = bottom_; row > top_; --row) {
                std::copy_n(&pixels_[static_cast<std::size_t>(row - 2) * rowPixels], rowPixels,
                            &pixels_[static_cast<std::size_t>(row - 1) * rowPixels]);
            }
            // -1 equals no packed colour, so a row opened by scrolling fails the comparison until
            // the update has drawn all of it.
            std::fill_n(&pixels_[static_cast<std::size_t>(top_ - 1) * rowPixels], rowPixels, -1);
        }
    }

    void image(const std::string& data) {
        ASSERT_TRUE(data.starts_with("9;1q\"1;1;")) << data.substr(0, 20);
        // The registers live for one image only, so each image has to define the colours it uses;
        // drawing with an undefined one makes at() throw.
        std::map<int, long> registers;
        int x = 0, band = 0, colour = 0;
        const int left = (column_ - 1) * cell_.width, top = (row_ - 1) * cell_.height;
        // Skips the rest of the raster attributes. Data without any colour gives npos and draws
        // nothing.
        std::size_t at = data.find('#');
        while (at < data.size()) {
            const char ch = data[at];
            if (ch == '#') {
                std::size_t used = 0;
                colour = std::stoi(data.substr(at + 1), &used);
                at += 1 + used;
                // A number alone selects a register, while one followed by ';' defines it as well.
                // "#14;2;100;100;33" selects 14 and sets it to 100, 100, 33 percent; each turn of
                // the loop steps over one ';' and reads one number.
                if (at < data.size() && data[at] == ';') {
                    int rgb[4];
                    for (int& v : rgb) {
                        ++at;
                        v = std::stoi(data.substr(at), &used);
                        at += used;
                    }
                    ASSERT_EQ(rgb[0], 2) << "RGB in percent";
                    registers[colour] = (long{rgb[1]} << 16) | (rgb[2] << 8) | rgb[3];
                }
                continue;
            }
            int count = 1;
            // A repeat count applies to the one character after it: "!12~" draws twelve full
            // columns.
            if (ch == '!') {
                std::size_t used = 0;
                count = std::stoi(data.substr(at + 1), &used);
                at += 1 + used;
            }
            const char sixel = data[at++];
            if (sixel == '$') {
                // Back to the left edge within the same band, so that another colour can be laid
                // over the pixels the last one left alone.
                x = 0;
            } else if (sixel == '-') {
                x = 0, ++band;
            } else {
                ASSERT_TRUE(sixel >= '?' && sixel <= '~') << int(sixel);
                for (int n = 0; n < count; ++n, ++x) {
                    for (int bit = 0; bit < 6; ++bit) {
                        // The character less '?' is a six-bit column with the lowest bit on top.
                        // 'A' gives 2, the second pixel down; in band 2 of an image at row 4 with
                        // cells 14 high, that is y = 42 + 12 + 1 = 55.
                        if (((sixel - '?') >> bit) & 1) {
                            const int py = top + band * 6 + bit, px = left + x;
                            // Only set bits are checked. A screen 350 pixels high ends two lines
                            // into a band, so the last band may reach past it as long as its lower
                            // bits are 0.
                            ASSERT_LT(py, size_.rows * cell_.height) << "an image below the screen";
                            ASSERT_LT(px, width());
                            pixels_[static_cast<std::size_t>(py) * width() + px] = registers.at(colour);
                        }
                    }
                }
            }
        }
    }

    TerminalSize size_;
    PixelSize cell_;
    std::vector<long> pixels_;
    // Rows and columns count from 1, as in the control sequences. bottom_ is 0 until a region is
    // set, so a scroll before that would move no rows and just clear the top one.
    int row_ = 1, column_ = 1, top_ = 1, bottom_ = 0;
};

long percentColour(int pc) {
    const std::uint32_t rgb = kPalette[pc];
    // Rounds to the nearest percent: 85 gives 8627 / 255 = 33. The pixels are compared for
    // equality, so the encoder has to round to the same values.
    const auto percent = [](std::uint32_t v) { return static_cast<long>((v * 100 + 127) / 255); };
    return (percent(rgb >> 16) << 16) | (percent((rgb >> 8) & 0xFF) << 8) | percent(rgb & 0xFF);
}

void expectShows(const ModelSixelTerminal& terminal, const Screen& screen, const GridPlacement& place,
                 PixelSize cell, const std::string& what) {
    for (int row = 1; row <= kTextRows; ++row) {
        const int terminalRow = place.terminalRow(row);
        // Row 0 means that the placement leaves this row of the picture out, so there is nothing
        // to compare.
        if (terminalRow == 0) continue;
        for (int y = 0; y < cell.height; ++y) {
            const int sourceY = (row - 1) * kCellHeight + y * kCellHeight / cell.height;
            for (int x = 0; x < kTextColumns * cell.width; ++x) {
                const int sourceX = (x / cell.width) * kCellWidth + (x % cell.width) * kCellWidth / cell.width;
                const long want = percentColour(screen.pixel(sourceX, sourceY));
                const long got = terminal.pixel(place.left * cell.width + x, (terminalRow - 1) * cell.height + y);
                ASSERT_EQ(got, want) << what << ": row " << row << ", pixel " << x << "," << y;
            }
        }
    }
}

// Random drawing, frame after frame, at several cell sizes and terminal
// sizes (80 x 24 leaving a row out, a larger one with the grid in the
// middle): the model terminal always shows the picture, the colours exact.
TEST(SixelPicture, UpdatesKeepTheTerminalShowingThePicture) {
    const struct {
        TerminalSize size;
        PixelSize cell;
    } cases[] = {{{80, 25}, {8, 14}}, {{80, 25}, {6, 13}}, {{80, 24}, {10, 20}}, {{90, 27}, {7, 9}}};
    for (const auto& k : cases) {
        // The fixed seed gives each terminal size the same drawings within one build. Another
        // compiler or library may draw others, since the order of evaluating arguments and the
        // distribution's method are left to them.
        std::mt19937 random(11);
        const auto between = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
        Screen screen;
        keepTextMarks(screen);
        screen.enterGraphicsMode();
        screen.moveCursor(3, 1);
        screen.printText("text");  // row 25 alone holds picture: 80 x 24 leaves it out
        ModelSixelTerminal terminal(k.size, k.cell);
        std::optional<Page> shown;
        const std::string what = std::to_string(k.cell.width) + " x " + std::to_string(k.cell.height) + " cells";
        for (int step = 0; step < 12; ++step) {
            const int x = between(0, 639), y = between(0, 349);
            // Boxes may run past the 640 x 350 picture, to x = 839 at most, so this relies on
            // fillBox to clip.
            screen.fillBox(x, y, x + between(0, 200), y + between(0, 120), between(0, 15));
            screen.fillBox(between(0, 639), 340, 639, 349, between(0, 15));  // the bottom row changes too
            const GridPlacement place = placeGrid(screen, k.size);
            ASSERT_TRUE(place.whole);
            // The first step has no earlier page and must paint everything, as the model starts
            // out undrawn. Later steps send only what differs from the page shown last.
            terminal.apply(sixelUpdate(shown ? &*shown : nullptr, screen.page(0), place, k.cell, k.size));
            expectShows(terminal, screen, place, k.cell, what + ", step " + std::to_string(step));
            // A copy, taken once the terminal has this frame; the next update is worked out
            // against it while the screen is drawn on.
            shown = screen.page(0);
        }
        // An unchanged page must send nothing at all.
        EXPECT_EQ(sixelUpdate(&*shown, screen.page(0), placeGrid(screen, k.size), k.cell, k.size), "");
    }
}

// A typed key changes three cells (the character, the cursor, the column
// counter): a few hundred bytes at the picture's own cell size.
TEST(SixelPicture, ATypedKeySendsOnlyItsCells) {
    Screen screen;
    keepTextMarks(screen);
    screen.enterGraphicsMode();
    screen.fillBox(0, 0, 639, 349, 1);
    // Copied before the key's changes, so that the update holds just those.
    const Page before = screen.page(0);
    screen.setTextColors(11, 0);
    screen.moveCursor(4, 6);
    screen.printText("A");
    screen.setTextColors(14, 0);
    screen.printText("\xDB");
    screen.setTextColors(15, 0);
    screen.moveCursor(23, 66);
    screen.printText("2");
    const PixelSize cell{8, 14};
    const std::string bytes = sixelUpdate(&before, screen.page(0), placeGrid(screen, {80, 25}), cell, {80, 25});
    EXPECT_LT(bytes.size(), 400u) << bytes;
    // Position 0: the stream opens with the move to the typed character's cell, with no region,
    // scroll or repaint before it.
    EXPECT_EQ(bytes.find("\x1b[4;6H"), 0u);
    EXPECT_NE(bytes.find("\x1b[23;66H"), std::string::npos);
    EXPECT_NE(bytes.find("#14;2;100;100;33"), std::string::npos) << "yellow, exact in percent";
}

}  // namespace
}  // namespace vren
