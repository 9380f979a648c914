// Where the 640 x 350 picture goes in a window: at the 4:3 shape it had on
// the monitors of the time (each pixel 1 x 1.37), centred, with black bars
// where the window's shape differs. Heights are whole multiples of 350 when
// the window is tall enough, so every picture row is drawn the same number
// of times, as emulators do.
#pragma once

namespace vren::sdl {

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

// The width of the picture when it is `height` pixels high.
int pictureWidthFor(int height);

// The picture's rectangle in a drawable area of `area` pixels.
PixelRect pictureRect(PixelSize area);

// The first size of the window: the largest whole multiple of the picture
// that fits in `usable` (the desktop less its panels and a title bar), and
// the single size when not even that fits.
PixelSize initialWindowSize(PixelSize usable);

}  // namespace vren::sdl
