// When the window shows page 0 again.
#include <gtest/gtest.h>

#include "platform/backends/sdl/present_pacer.h"

namespace vren::sdl {
namespace {

// Drives the pacer with made-up revisions and clock times, so no test sleeps. A page is due when
// its revision differs from the last one given to presented(), or a repaint was asked for, and a
// refresh has passed since then.
constexpr std::uint64_t kRefresh_ms = 17;

TEST(PresentPacer, FirstFrameIsDueAtOnce) {
    PresentPacer pacer(kRefresh_ms);
    EXPECT_TRUE(pacer.due(0, 1000));
    EXPECT_EQ(pacer.waitLimit_ms(0, 1000), 0u);
}

TEST(PresentPacer, AnUnchangedPageIsNotShownAgain) {
    PresentPacer pacer(kRefresh_ms);
    pacer.presented(5, 1000);
    EXPECT_FALSE(pacer.due(5, 1001));
    EXPECT_FALSE(pacer.due(5, 60000));
    // No limit at all: nothing is pending, so the caller may wait for input alone.
    EXPECT_EQ(pacer.waitLimit_ms(5, 60000), std::nullopt);
}

TEST(PresentPacer, AChangeIsShownAtMostOncePerRefresh) {
    PresentPacer pacer(kRefresh_ms);
    pacer.presented(5, 1000);
    EXPECT_FALSE(pacer.due(6, 1000));
    EXPECT_FALSE(pacer.due(6, 1016));
    // 1000 + 17 - 1010 = 7 ms are left.
    EXPECT_EQ(pacer.waitLimit_ms(6, 1010), 7u);
    EXPECT_TRUE(pacer.due(6, 1017));
    pacer.presented(6, 1017);
    EXPECT_FALSE(pacer.due(7, 1020));
}

TEST(PresentPacer, RepaintShowsTheSamePageAgainPacedLikeAChange) {
    PresentPacer pacer(kRefresh_ms);
    pacer.presented(5, 1000);
    pacer.needRepaint();
    EXPECT_FALSE(pacer.due(5, 1005));
    EXPECT_TRUE(pacer.due(5, 1017));
    pacer.presented(5, 1017);
    // presented() has used up the repaint request.
    EXPECT_FALSE(pacer.due(5, 2000));
}

}  // namespace
}  // namespace vren::sdl
