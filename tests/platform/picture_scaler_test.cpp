// The picture drawn into window pixels: every window pixel shows the picture
// pixel its position maps to, and an area drawn alone gives exactly what
// drawing the whole picture gives, so that sending only the changed areas
// never leaves a seam.
#include <gtest/gtest.h>

#include <vector>

#include "platform/picture/picture_scaler.h"

namespace vren {
namespace {

// Each colour maps to its own index, so a window pixel can be compared directly with what
// screen.pixel returns.
constexpr std::uint32_t kColours[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Every pixel its own mix of colours, so a column or row taken from the
// wrong place shows.
Screen patternScreen() {
    Screen screen;
    screen.enterGraphicsMode();
    for (int y = 0; y < kScreenHeight; ++y) {
        // A step right adds 7 or 8 and a step down adds 3, modulo 16, so direct neighbours never
        // share a colour. For example (4, 0) gives 28 & 15 = 12 and (5, 0) gives 36 & 15 = 4.
        for (int x = 0; x < kScreenWidth; x += 1) screen.fillBox(x, y, x, y, (x * 7 + y * 3 + x / 5) & 15);
    }
    return screen;
}

struct Window {
    // The fill value 99 is none of the 16 colours, so a pixel still holding it was not drawn.
    explicit Window(PixelSize size) : size(size), pixels(static_cast<std::size_t>(size.width) * size.height, 99) {}
    // Rows follow each other without padding, so the row step equals the width. The result points
    // into pixels and is valid only while this Window lives.
    WindowPixels out() { return {pixels.data(), size, size.width}; }
    PixelSize size;
    std::vector<std::uint32_t> pixels;
};

TEST(PictureScaler, EveryWindowPixelShowsItsPicturePixelAtEachSize) {
    static const Screen screen = patternScreen();
    for (const PixelSize size : {PixelSize{896, 672}, PixelSize{933, 700}, PixelSize{736, 552}, PixelSize{640, 480},
                                 PixelSize{1920, 1080}, PixelSize{500, 400}}) {
        PictureScaler scaler;
        scaler.resize(size);
        Window window(size);
        scaler.draw(screen.page(0), {0, 0, kScreenWidth - 1, kScreenHeight - 1}, kColours, window.out());
        const PixelRect p = scaler.picture();
        int wrong = 0;
        // A picture larger than the window has a negative x or y, so the loops visit only the part
        // that lies inside the window.
        for (int y = std::max(p.y, 0); y < std::min(p.y + p.height, size.height); ++y) {
            for (int x = std::max(p.x, 0); x < std::min(p.x + p.width, size.width); ++x) {
                // The division rounds down, so some picture columns fill two window columns. At
                // width 896, columns 0 and 1 show picture column 0, column 2 shows 1, and the
                // last, 895, shows 639.
                const int sx = (x - p.x) * kScreenWidth / p.width, sy = (y - p.y) * kScreenHeight / p.height;
                wrong += window.pixels[y * size.width + x] != screen.pixel(sx, sy);
            }
        }
        EXPECT_EQ(wrong, 0) << size.width << " x " << size.height;
        // Pixel 0 lies in the left bar only when the picture starts to the right of it.
        if (p.x > 0) {
            EXPECT_EQ(window.pixels[0], 99u) << "bars are left alone";
        }
    }
}

TEST(PictureScaler, AnAreaAloneGivesThePixelsOfTheWholePicture) {
    static const Screen screen = patternScreen();
    // Both corners are inclusive: the first two areas are single pixels in opposite corners of the
    // picture, and {5, 100, 5, 300} is one column of 201 rows.
    const PixelArea areas[] = {{0, 0, 0, 0}, {639, 349, 639, 349}, {17, 29, 94, 41}, {5, 100, 5, 300},
                               {200, 14, 639, 27}};
    for (const PixelSize size : {PixelSize{896, 672}, PixelSize{907, 680}, PixelSize{933, 700}}) {
        PictureScaler scaler;
        scaler.resize(size);
        Window whole(size);
        scaler.draw(screen.page(0), {0, 0, kScreenWidth - 1, kScreenHeight - 1}, kColours, whole.out());
        for (const PixelArea& area : areas) {
            // A fresh window for each area keeps pixels of an earlier area from hiding one that
            // was not drawn.
            Window part(size);
            const PixelRect drawn = scaler.draw(screen.page(0), area, kColours, part.out());
            EXPECT_EQ(drawn, scaler.windowRect(area));
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    // The drawn rectangle has a width and height, so its far edges are exclusive,
                    // unlike those of the area.
                    const bool inside = x >= drawn.x && x < drawn.x + drawn.width && y >= drawn.y &&
                                        y < drawn.y + drawn.height;
                    const std::uint32_t want = inside ? whole.pixels[y * size.width + x] : 99u;
                    // Stops at the first difference, as a wrong scale could otherwise report up to
                    // 933 * 700 pixels.
                    ASSERT_EQ(part.pixels[y * size.width + x], want)
                        << size.width << " x " << size.height << ", area from " << area.x1 << "," << area.y1
                        << ", window pixel " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vren
