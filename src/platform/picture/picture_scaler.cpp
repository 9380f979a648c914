/*
 * Enlarges a 640 x 350 page into a window by looking up, for each window pixel, the page pixel it
 * shows. resize() fills the two lookup tables that draw() reads, so it must run first, and again
 * when the window's size changes. windowRect() undoes the tables' rounding to turn a page area
 * into window pixels, and draw() writes only inside that rectangle.
 */
#include "platform/picture/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace vren {
namespace {

// The first window offset (from the picture's edge) that shows source
// index `index` when `shown` window pixels show `source` ones.
int firstShowing(int index, int shown, int source) {
    // Rounds up to invert the rounding down in resize(): with 640 columns shown on 933, column 1
    // starts at (933 + 639) / 640 = 2, the first x for which x * 640 / 933 gives 1.
    return static_cast<int>((static_cast<long long>(index) * shown + source - 1) / source);
}

}  // namespace

void PictureScaler::resize(PixelSize size) {
    window_ = size;
    picture_ = pictureRect(size);
    sourceColumn_.resize(std::max(picture_.width, 0));
    sourceRow_.resize(std::max(picture_.height, 0));
    for (int x = 0; x < picture_.width; ++x) sourceColumn_[x] = x * kScreenWidth / picture_.width;
    for (int y = 0; y < picture_.height; ++y) sourceRow_[y] = y * kScreenHeight / picture_.height;
}

PixelRect PictureScaler::windowRect(const PixelArea& area) const {
    if (area.empty() || picture_.width <= 0 || picture_.height <= 0) return {};
    int x0 = picture_.x + firstShowing(area.x1, picture_.width, kScreenWidth);
    // Where the next column starts is the exclusive end, so the last repeat of x2 is included.
    int x1 = picture_.x + firstShowing(area.x2 + 1, picture_.width, kScreenWidth);
    int y0 = picture_.y + firstShowing(area.y1, picture_.height, kScreenHeight);
    int y1 = picture_.y + firstShowing(area.y2 + 1, picture_.height, kScreenHeight);
    // picture_.x and picture_.y are negative when the window is smaller than the picture.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, window_.width), y1 = std::min(y1, window_.height);
    if (x0 >= x1 || y0 >= y1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PictureScaler::draw(const Page& page, const PixelArea& area, const std::uint32_t (&colours)[16],
                              WindowPixels out) const {
    const PixelRect rect = windowRect(area);
    // Matches no page row, so the first window row is converted, never copied from above the
    // rectangle.
    int lastRow = -1;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        std::uint32_t* row = out.pixels + static_cast<std::ptrdiff_t>(y) * out.pitch;
        const int source = sourceRow_[y - picture_.y];
        if (source == lastRow) {
            // A repeated picture row: the window row above holds it already.
            std::memcpy(row + rect.x, row - out.pitch + rect.x, rect.width * sizeof(std::uint32_t));
            continue;
        }
        lastRow = source;
        const std::uint8_t* from = page.data() + source * kScreenWidth;
        for (int x = rect.x; x < rect.x + rect.width; ++x) row[x] = colours[from[sourceColumn_[x - picture_.x]] & 15];
    }
    return rect;
}

}  // namespace vren
