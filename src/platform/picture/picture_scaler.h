// Draws page 0, or the areas of it that changed, into a window's 32-bit
// pixels at the picture's rectangle (picture_rect.h), by nearest neighbour:
// window column x shows picture column (x - left) * 640 / width, and the
// same for rows, so that an area drawn alone gives exactly the pixels that
// drawing the whole picture gives. Every window backend (SDL, GDI) hands it
// its window's memory.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture/picture_rect.h"
#include "platform/picture/screen.h"

namespace vren {

// Window pixels, `pitch` pixels from one row to the next.
struct WindowPixels {
    std::uint32_t* pixels = nullptr;
    PixelSize size;
    int pitch = 0;
};

class PictureScaler {
public:
    // Lays the picture out for a window of `size`.
    void resize(PixelSize size);
    PixelSize windowSize() const { return window_; }
    PixelRect picture() const { return picture_; }

    // The window rectangle that shows `area` of the picture, cut to the window.
    PixelRect windowRect(const PixelArea& area) const;
    // Draws `area` of `page` in `colours` (one per colour index); returns the
    // window rectangle it drew, empty when none of it lies in the window.
    PixelRect draw(const Page& page, const PixelArea& area, const std::uint32_t (&colours)[16],
                   WindowPixels out) const;

private:
    PixelSize window_;
    PixelRect picture_;
    std::vector<int> sourceColumn_;  // for each window column of the picture
    std::vector<int> sourceRow_;     // for each window row of the picture
};

}  // namespace vren
