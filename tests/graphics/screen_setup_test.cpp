/*
 * Runs setUpScreen against a temporary drive and checks the backdrop, the saved page and the
 * loaded font. The four band files are drawn from top to bottom, starting at rows 0, 91, 181 and
 * 271, and the font is read after them. A fault therefore leaves the earlier bands standing, which
 * the fault cases verify against the intact backdrop.
 */
#include <gtest/gtest.h>

#include "graphics/font_text.h"
#include "core/image_arrays.h"
#include "graphics/screen_setup.h"
#include "image_fixtures.h"
#include "test_composer.h"

namespace vren::test {
namespace {

void expectPicture(const Screen& s, const IndexedPicture& p, int top, int bottom, const char* what) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < 640; ++x) ASSERT_EQ(s.pixel(x, y), p.indices[y * 640 + x]) << what << " at " << x << "," << y;
    }
}

TEST(ScreenSetUp, FourBandsCoverTheScreenAndThePictureIsSaved) {
    TestComposer t;
    const IndexedPicture whole = writeBackdropAndFont(t.tp.drive);
    setUpScreen(t.c);
    EXPECT_TRUE(t.screen().inGraphicsMode());
    expectPicture(t.screen(), whole, 0, 349, "backdrop");
    EXPECT_EQ(t.screen().page(0), t.screen().page(1));
    EXPECT_EQ(t.c.glyphArray.word(glyphElement(1)), 6) << "the font is loaded";
}

TEST(ScreenSetUp, ATallFirstBandIsPaintedOverByTheSecond) {
    TestComposer t;
    writeBackdropAndFont(t.tp.drive);
    // This band covers rows 0 to 99, but the second still starts at row 91, so rows 91 to 99
    // change from colour 4 to 2. A band's place does not depend on the height of the one before.
    t.tp.drive.write("GFX/COMPOSER.001", imageFile(solidPicture(640, 100, 4)));
    t.tp.drive.write("GFX/COMPOSER.002", imageFile(solidPicture(640, 90, 2)));
    setUpScreen(t.c);
    EXPECT_EQ(t.screen().pixel(0, 90), 4);
    EXPECT_EQ(t.screen().pixel(0, 91), 2);
    EXPECT_EQ(t.screen().pixel(639, 99), 2);
}

struct SetUpFault {
    const char* name;
    std::function<void(const TempDrive&)> breakDrive;
    const char* failure;
    int bandsDrawn;  // bands 1..n are on the screen afterwards
};

TEST(ScreenSetUp, FaultsStopTheRunWithWhatWasDrawnLeftStanding) {
    const SetUpFault cases[] = {
        {"missing band 1", [](const TempDrive& d) { std::filesystem::remove(d.path("GFX/COMPOSER.001")); },
         "File not found", 0},
        {"missing band 3", [](const TempDrive& d) { std::filesystem::remove(d.path("GFX/COMPOSER.003")); },
         "File not found", 2},
        {"missing backdrop directory", [](const TempDrive& d) { std::filesystem::remove_all(d.path("GFX")); },
         "Path not found", 0},
        {"missing \\VREN", [](const TempDrive& d) { std::filesystem::remove_all(d.path("VREN")); }, "Path not found", 4},
        {"wrong marker", [](const TempDrive& d) { d.write("GFX/COMPOSER.002", std::string("\xFE") + std::string(20, 0)); },
         "Bad file mode", 1},
        {"short band", [](const TempDrive& d) {
             // One missing byte is enough for the load to fail, and nothing of the fourth band is
             // drawn.
             auto f = imageFile(solidPicture(640, 90, 3));
             f.pop_back();
             d.write("GFX/COMPOSER.004", f);
         }, "Bad file mode", 3},
        {"band 4 too tall", [](const TempDrive& d) { d.write("GFX/COMPOSER.004", imageFile(solidPicture(640, 80, 3))); },
         "Illegal function call", 3},
    };
    for (const SetUpFault& k : cases) {
        TestComposer t;
        const IndexedPicture whole = writeBackdropAndFont(t.tp.drive);
        k.breakDrive(t.tp.drive);
        EXPECT_EQ(expectFailure([&] { setUpScreen(t.c); }).text, k.failure) << k.name;
        // The index is the number of bands drawn, the value their last row; -1 means none, so the
        // row checked below is then row 0. That row must still be 0, which shows that the failing
        // band left no part behind. With four bands it would be row 350, off the screen, so that
        // check is skipped.
        const int bottoms[] = {-1, 90, 180, 270, 349};
        if (k.bandsDrawn > 0) expectPicture(t.screen(), whole, 0, bottoms[k.bandsDrawn], k.name);
        if (k.bandsDrawn < 4) {
            EXPECT_EQ(t.screen().pixel(5, bottoms[k.bandsDrawn] + 1), 0) << k.name;
        }
    }
}

TEST(ScreenSetUp, TheCommandLineIsPutDirectlyInFrontOfTheNames) {
    TestComposer t("\\GFX\\ ");
    const IndexedPicture whole = writeBackdropAndFont(t.tp.drive);
    // The blank at the end of the command line is kept and becomes part of the file name. After
    // the renaming no band exists under its usual name, so trimming the blank would end in a
    // failure.
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "GFX/COMPOSER.00" + std::to_string(n);
        std::filesystem::rename(t.tp.drive.path(name), t.tp.drive.path("GFX/ COMPOSER.00" + std::to_string(n)));
    }
    setUpScreen(t.c);
    expectPicture(t.screen(), whole, 0, 349, "backdrop from names with a blank");
}

}  // namespace
}  // namespace vren::test
