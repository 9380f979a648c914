// The one-key question: its panel, the answer and the screen put back.
#include <gtest/gtest.h>

#include "screen_moments.h"
#include "image_fixtures.h"
#include "core/dialog_prompt.h"

namespace vren::test {
namespace {

// The screen starts with a patterned picture and old text where the question goes, so a panel that
// leaves a pixel uncovered or unrestored shows up.
class DialogPrompt : public ::testing::Test {
protected:
    void SetUp() override {
        m.screen().enterGraphicsMode();
        // A picture with a different colour at every pixel of the panel's edge.
        const IndexedPicture picture = patternPicture(640, 350, 3);
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) m.screen().fillBox(x, y, x, y, picture.indices[y * 640 + x]);
        }
        m.screen().setTextColor(10);
        m.screen().moveCursor(6, 10);
        m.screen().printText(std::string(50, 'U'));  // longer than the question
    }
    MomentComposer m;
};

TEST_F(DialogPrompt, ThePanelReadsNineElevenNineThenBlackFromTheOutsideIn) {
    const Page before = m.screen().page(0);
    drawDialogBox(m.c);
    struct Ring {
        int inset;
        int colour;
    };
    // Each inset moves one pixel in from the outer box 49,49 to 591,101. At inset 3 the frame is
    // 52,52 to 588,98, and the loop after this covers the black inside from 53.
    for (const Ring ring : {Ring{0, 9}, Ring{1, 11}, Ring{2, 9}, Ring{3, 0}}) {
        const int x1 = 49 + ring.inset, y1 = 49 + ring.inset, x2 = 591 - ring.inset, y2 = 101 - ring.inset;
        for (int x = x1; x <= x2; ++x) {
            ASSERT_EQ(m.screen().pixel(x, y1), ring.colour) << "top, inset " << ring.inset << " x " << x;
            ASSERT_EQ(m.screen().pixel(x, y2), ring.colour) << "bottom, inset " << ring.inset << " x " << x;
        }
        for (int y = y1; y <= y2; ++y) {
            ASSERT_EQ(m.screen().pixel(x1, y), ring.colour) << "left, inset " << ring.inset << " y " << y;
            ASSERT_EQ(m.screen().pixel(x2, y), ring.colour) << "right, inset " << ring.inset << " y " << y;
        }
    }
    for (int y = 53; y <= 97; ++y) {
        for (int x = 53; x <= 587; ++x) ASSERT_EQ(m.screen().pixel(x, y), 0) << x << "," << y;
    }
    for (int x = 0; x < 640; ++x) {
        EXPECT_EQ(m.screen().pixel(x, 48), before[48 * 640 + x]) << "above the panel";
        EXPECT_EQ(m.screen().pixel(x, 102), before[102 * 640 + x]) << "below the panel";
    }
}

TEST_F(DialogPrompt, TheQuestionStandsInThePanelWhileItWaits) {
    const Page before = m.screen().page(0);
    // No key is scripted, so the wait for an answer throws before the screen is put back. That
    // leaves the panel in place for the checks below.
    EXPECT_THROW(dialogPrompt(m.c, "Do you wish to quit back to VREN ? (Y or N)", 14), KeyScriptEnded);
    EXPECT_EQ(textAt(m.screen(), 6, 10, 43), "Do you wish to quit back to VREN ? (Y or N)");
    EXPECT_EQ(textColourAt(m.screen(), 6, 10), 14);
    // The old text covered columns 10 to 59 and the 43 characters of the question end at column
    // 52, so only a cleared panel leaves columns 53 to 59 blank.
    EXPECT_EQ(textAt(m.screen(), 6, 53, 7), "       ") << "the panel's old content is gone";
    EXPECT_EQ(m.screen().pixel(49, 49), 9);
    EXPECT_EQ(m.screen().page(1), before) << "page 1 holds the saved picture";
}

TEST_F(DialogPrompt, TheAnswerComesInCapitalsAndTheScreenComesBackPixelForPixel) {
    const Page before = m.screen().page(0);
    m.typeKeys("Xy");  // the X is typed ahead and dropped
    EXPECT_EQ(dialogPrompt(m.c, "Happy with this message to ? (Y or N)", 14), "Y");
    EXPECT_EQ(m.screen().page(0), before);
}

TEST_F(DialogPrompt, AKeyTypedBeforeTheQuestionDoesNotAnswerIt) {
    // Both x and z are waiting when the question opens and are dropped; the n that comes after
    // them is the answer.
    m.typeKeys("{BURST}xz{/BURST}n");
    EXPECT_EQ(dialogPrompt(m.c, "?", 14), "N");
}

TEST_F(DialogPrompt, AnExtendedKeyIsReturnedWhole) {
    m.typeKeys("Q{F1}");
    EXPECT_EQ(dialogPrompt(m.c, "?", 14), extendedKey(59));
    m.typeKeys("Q{ALT-F4}");
    // The change to capitals also reaches an extended key's code when it equals a small letter:
    // 107 - 32 = 75. The 59 of F1 is no letter and stays.
    EXPECT_EQ(dialogPrompt(m.c, "?", 14), extendedKey(75)) << "Alt+F4 (107, a small k) in capitals";
}

}  // namespace
}  // namespace vren::test
