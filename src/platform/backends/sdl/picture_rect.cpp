#include "platform/backends/sdl/picture_rect.h"

#include <algorithm>

#include "platform/screen.h"

namespace vren::sdl {
namespace {

// Room left for the window's title bar and frame.
constexpr int kWindowFrameHeight = 48;

// The tallest picture whose width, rounded, fits in `width`.
int tallestPictureFor(int width) { return (width * 3 + 1) / 4; }

}  // namespace

int pictureWidthFor(int height) { return (height * 4 + 1) / 3; }

PixelRect pictureRect(PixelSize area) {
    if (area.width <= 0 || area.height <= 0) return {};
    // The tallest 4:3 picture that fits, then down to whole rows if it can.
    int height = std::min(area.height, tallestPictureFor(area.width));
    if (height >= kScreenHeight) height -= height % kScreenHeight;
    height = std::max(height, 1);
    const int width = std::min(pictureWidthFor(height), area.width);
    return {(area.width - width) / 2, (area.height - height) / 2, width, height};
}

PixelSize initialWindowSize(PixelSize usable) {
    const int fit = std::min(usable.height - kWindowFrameHeight, tallestPictureFor(usable.width));
    const int height = std::max(1, fit / kScreenHeight) * kScreenHeight;
    return {pictureWidthFor(height), height};
}

}  // namespace vren::sdl
