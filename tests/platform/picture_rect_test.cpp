// Where the picture goes in a window of each size.
#include <gtest/gtest.h>

#include "platform/picture/picture_rect.h"

namespace vren {
namespace {

TEST(PictureRect, FourToThreeCentredNeverNarrowerThan640WholeRowsWhereTheyFit) {
    struct Case {
        const char* name;
        PixelSize area;
        PixelRect want;
    };
    // Offsets are half the space left over, cut toward zero: 1280 - 933 = 347 gives x 173, and 467
    // - 640 = -173 gives -86. A negative offset means the picture starts outside the window. A
    // whole multiple of 350 rows is used where it fits and is at least 640 wide, as 3 * 350 = 1050
    // rows in 1920 x 1080; otherwise the largest 4:3 rectangle is used, as 690 rows with 920
    // columns.
    const Case cases[] = {
        {"one row per row would drop columns: 640 x 480 reaching past the edges", {467, 350}, {-86, -65, 640, 480}},
        {"exactly twice", {933, 700}, {0, 0, 933, 700}},
        {"640 x 480 exactly", {640, 480}, {0, 0, 640, 480}},
        {"1280 x 720 holds twice", {1280, 720}, {173, 10, 933, 700}},
        {"1280 x 690: the largest 4:3, rows spread evenly", {1280, 690}, {180, 0, 920, 690}},
        {"1000 x 500: the largest 4:3", {1000, 500}, {166, 0, 667, 500}},
        {"1366 x 720 less a task bar", {1366, 680}, {229, 0, 907, 680}},
        {"wide window: bars left and right", {1600, 700}, {333, 0, 933, 700}},
        {"tall window: bars above and below", {933, 1200}, {0, 250, 933, 700}},
        {"between two factors: the smaller", {1000, 1000}, {33, 150, 933, 700}},
        {"full HD: three rows per row", {1920, 1080}, {260, 15, 1400, 1050}},
        {"4K: six rows per row", {3840, 2160}, {520, 30, 2800, 2100}},
        {"too small: still 640 x 480", {400, 300}, {-120, -90, 640, 480}},
        {"too narrow", {300, 600}, {-170, 60, 640, 480}},
        {"one pixel", {1, 1}, {-319, -239, 640, 480}},
        {"no area", {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PixelRect got = pictureRect(c.area);
        EXPECT_EQ(got, c.want) << c.name;
        // An area of no size gives an empty rectangle, so the minimums do not hold for it.
        if (c.area.width > 0) {
            EXPECT_GE(got.width, 640) << c.name << ": every column shown";
            EXPECT_GE(got.height, 350) << c.name << ": every row shown";
        }
    }
}

TEST(PictureRect, PicturePixelsAreOneByOnePointThreeSeven) {
    for (int factor = 1; factor <= 6; ++factor) {
        const double height = 350.0 * factor, width = pictureWidthFor(350 * factor);
        // A 4:3 picture of 640 x 350 has pixels 640 * 3 / (350 * 4) = 1.371 times as high as wide.
        // The tolerance allows for a width in whole pixels: 933 instead of 933.33 at factor 2
        // gives 1.372.
        EXPECT_NEAR((height / 350) / (width / 640), 1.37, 0.005) << "factor " << factor;
    }
}

TEST(PictureRect, FirstWindowIsTheLargestPictureThatFits) {
    struct Case {
        const char* name;
        PixelSize usable;
        PixelSize want;
    };
    // Where no whole multiple of 350 rows is used, the height stays 48 below the usable one: 720
    // gives 672, and 672 * 4 / 3 = 896 columns. With that margin 2100 rows cannot hold six times
    // 350, so the 4K case expects five times, 1750.
    const Case cases[] = {
        {"1280 x 1024 desktop", {1280, 1024}, {933, 700}},
        {"full HD less a panel: two, as three leaves no room for the title", {1920, 1040}, {933, 700}},
        {"4K", {3840, 2100}, {2333, 1750}},
        {"1366 x 768 laptop less a task bar", {1366, 728}, {907, 680}},
        {"1280 x 720", {1280, 720}, {896, 672}},
        {"1024 x 768", {1024, 768}, {933, 700}},
        {"800 x 600", {800, 600}, {736, 552}},
        {"tiny desktop still gets every pixel", {320, 200}, {640, 480}},
    };
    for (const Case& c : cases) EXPECT_EQ(initialWindowSize(c.usable), c.want) << c.name;
}

}  // namespace
}  // namespace vren
