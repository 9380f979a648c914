// Where the picture goes in a window of each size.
#include <gtest/gtest.h>

#include "platform/backends/sdl/picture_rect.h"

namespace vren::sdl {
namespace {

// Checks where a 350-row 4:3 picture lands in a given area, the shape of its pixels and the size
// of the first window, using tables of sizes and expected results. The two tables differ for small
// areas: the picture shrinks below 350 rows to fit, while the first window keeps its 467 x 350
// even on a smaller desktop.
TEST(PictureRect, FourToThreeCentredWithWholeRowsWhereTheWindowAllows) {
    struct Case {
        const char* name;
        PixelSize area;
        PixelRect want;
    };
    // The largest factor that fits both ways wins: 1000 x 1000 holds 933 x 700 but not 1400 x
    // 1050, so the offsets are (1000 - 933) / 2 = 33 and (1000 - 700) / 2 = 150.
    const Case cases[] = {
        {"exactly one picture", {467, 350}, {0, 0, 467, 350}},
        {"exactly twice", {933, 700}, {0, 0, 933, 700}},
        {"640 x 480 letterboxed at one row per row", {640, 480}, {86, 65, 467, 350}},
        {"wide window: bars left and right", {1600, 700}, {333, 0, 933, 700}},
        {"tall window: bars above and below", {933, 1200}, {0, 250, 933, 700}},
        {"between two factors: the smaller", {1000, 1000}, {33, 150, 933, 700}},
        {"full HD: three rows per row", {1920, 1080}, {260, 15, 1400, 1050}},
        {"4K: six rows per row", {3840, 2160}, {520, 30, 2800, 2100}},
        {"too small for one: the largest 4:3 that fits", {400, 300}, {0, 0, 400, 300}},
        {"too narrow for one", {300, 600}, {0, 187, 300, 225}},
        {"one pixel", {1, 1}, {0, 0, 1, 1}},
        {"no area", {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(pictureRect(c.area), c.want) << c.name;
}

TEST(PictureRect, PicturePixelsAreOneByOnePointThreeSeven) {
    for (int factor = 1; factor <= 6; ++factor) {
        const double height = 350.0 * factor, width = pictureWidthFor(350 * factor);
        // One factor gives 640 / 467 = 1.370; the tolerance covers rounding the width to whole
        // pixels.
        EXPECT_NEAR((height / 350) / (width / 640), 1.37, 0.005) << "factor " << factor;
    }
}

TEST(PictureRect, FirstWindowIsTheLargestWholeMultipleThatFits) {
    struct Case {
        const char* name;
        PixelSize usable;
        PixelSize want;
    };
    // Some height must be left over: 2100 rows hold a factor of six exactly, yet five is expected.
    const Case cases[] = {
        {"1280 x 1024 desktop", {1280, 1024}, {933, 700}},
        {"full HD less a panel: two, as three leaves no room for the title", {1920, 1040}, {933, 700}},
        {"4K", {3840, 2100}, {2333, 1750}},
        {"small laptop", {1366, 728}, {467, 350}},
        {"tiny desktop still gets one picture", {320, 200}, {467, 350}},
    };
    for (const Case& c : cases) EXPECT_EQ(initialWindowSize(c.usable), c.want) << c.name;
}

}  // namespace
}  // namespace vren::sdl
