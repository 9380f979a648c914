#include "platform/picture/picture_rect.h"

#include <algorithm>

#include "platform/picture/screen.h"

namespace vren {
namespace {

// Room left for the window's title bar and frame.
constexpr int kWindowFrameHeight = 48;
// One row per row is narrower than 640 at 4:3: whole multiples start at two.
constexpr int kFewestWholeRepeats = 2;

// The tallest picture whose width, rounded, fits in `width`.
int tallestPictureFor(int width) { return (width * 3 + 1) / 4; }

PixelSize pictureSize(PixelSize area) {
    const int fit = std::min(area.height, tallestPictureFor(area.width));
    const int repeats = fit / kScreenHeight;
    if (repeats >= kFewestWholeRepeats) return {pictureWidthFor(repeats * kScreenHeight), repeats * kScreenHeight};
    const int height = std::max(fit, kSmallestPicture.height);
    return {std::max(pictureWidthFor(height), kSmallestPicture.width), height};
}

}  // namespace

int pictureWidthFor(int height) { return (height * 4 + 1) / 3; }

PixelRect pictureRect(PixelSize area) {
    if (area.width <= 0 || area.height <= 0) return {};
    const PixelSize size = pictureSize(area);
    return {(area.width - size.width) / 2, (area.height - size.height) / 2, size.width, size.height};
}

PixelSize initialWindowSize(PixelSize usable) {
    return pictureSize({usable.width, usable.height - kWindowFrameHeight});
}

}  // namespace vren
