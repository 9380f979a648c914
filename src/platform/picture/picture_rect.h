// Where the 640 x 350 picture goes in a window: at the 4:3 shape it had on
// the monitors of the time (each pixel 1 x 1.37), centred, with black bars
// where the window's shape differs. Never narrower than 640 pixels nor lower
// than 350 rows, so that every column and row of the picture is shown at
// least once: whole multiples of 350 rows from two up where they fit (every
// row drawn the same number of times, as emulators do), else the largest
// 4:3 rectangle, whose row repeats are spread evenly; 640 x 480 at least.
#pragma once

namespace vren {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The smallest picture that shows every pixel: 4:3 and at least 640 wide.
constexpr PixelSize kSmallestPicture{640, 480};

// The width of the picture when it is `height` pixels high.
int pictureWidthFor(int height);

// The picture's rectangle in a drawable area of `area` pixels; it reaches
// past the edges of an area smaller than the smallest picture.
PixelRect pictureRect(PixelSize area);

// The first size of the window: the picture that pictureRect() gives for
// `usable` (the desktop less its panels) less a title bar.
PixelSize initialWindowSize(PixelSize usable);

}  // namespace vren
