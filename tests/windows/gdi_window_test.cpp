// The GDI window's picture, read back from the window: page 0 at the
// layout's place and scale, every window pixel the colour of the page pixel
// it shows, black around it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/backends/gdi/gdi_backend.h"
#include "platform/picture/png_file.h"

namespace vren::test {
namespace {

// A page with every colour on it: text rows in each colour on changing
// backgrounds, and single pixels at the edges.
void paintTestPage(Screen& screen) {
    // Each row pairs a colour with 15 minus itself, which can never be the same number, so the
    // text always shows. Colour 3, for example, is written on background 12 from row 4, column 4.
    for (int colour = 0; colour < 16; ++colour) {
        screen.setTextColors(colour, 15 - colour);
        screen.moveCursor(colour + 1, colour + 1);
        screen.printText("VREN 0123456789 the quick brown fox");
    }
}

// What the window shows inside, as 0xRRGGBB a pixel.
std::vector<std::uint32_t> windowPixels(HWND window, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so pixel (x, y) is at index y * width + x. With
    // a positive height the rows would come out bottom first.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows need no padding, which lets the whole bitmap be copied below as
    // one run of width * height values.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC windowDc = ::GetDC(window);
    const HDC copyDc = ::CreateCompatibleDC(windowDc);
    const HBITMAP copy = ::CreateDIBSection(copyDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(copyDc, copy);
    ::BitBlt(copyDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    // The pixels are copied out before DeleteObject, which frees the memory `bits` points to.
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + static_cast<std::size_t>(width) * height);
    ::SelectObject(copyDc, old);
    ::DeleteObject(copy);
    ::DeleteDC(copyDc);
    ::ReleaseDC(window, windowDc);
    // The top byte of a BI_RGB pixel carries no colour, so it is cleared before comparing with
    // palette values.
    for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

TEST(GdiWindow, ThePictureIsPageZeroAfterUndoingTheScale) {
    Screen screen;
    paintTestPage(screen);
    gdi::GdiBackend backend(screen);
    try {
        backend.present();
    } catch (const BackendError& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    ASSERT_NE(backend.window(), nullptr);
    RECT inside{};
    ::GetClientRect(backend.window(), &inside);
    const int width = inside.right, height = inside.bottom;
    const PixelRect picture = backend.picture();
    ASSERT_GE(picture.width, kScreenWidth);
    ASSERT_GE(picture.height, kScreenHeight);
    EXPECT_EQ(picture.x, (width - picture.width) / 2);

    const std::vector<std::uint32_t> shown = windowPixels(backend.window(), width, height);
    long wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inPicture = x >= picture.x && x < picture.x + picture.width && y >= picture.y &&
                                   y < picture.y + picture.height;
            std::uint32_t expected = 0;
            if (inPicture) {
                // Maps a window pixel back to its page pixel, rounding down. In a picture twice
                // the screen's width, offsets 0 and 1 both give page column 0, and offset 2 gives
                // column 1.
                const int sourceX = (x - picture.x) * kScreenWidth / picture.width;
                const int sourceY = (y - picture.y) * kScreenHeight / picture.height;
                expected = kPalette[screen.pixel(sourceX, sourceY)];
            }
            // Mismatches are counted, so a wrong picture gives one failure with a total instead of
            // one for each pixel.
            if (shown[static_cast<std::size_t>(y) * width + x] != expected) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << width << " x " << height << " window pixels";
}

TEST(GdiWindow, AChangeIsShownAtTheNextPresent) {
    Screen screen;
    gdi::GdiBackend backend(screen);
    screen.fillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 1);  // the first drawing opens the window
    try {
        backend.present();
    } catch (const BackendError& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    screen.setTextColors(14, 4);
    screen.moveCursor(10, 20);
    screen.printText("changed");
    backend.present();
    RECT inside{};
    ::GetClientRect(backend.window(), &inside);
    const PixelRect picture = backend.picture();
    const std::vector<std::uint32_t> shown = windowPixels(backend.window(), inside.right, inside.bottom);
    // The first pixel of the changed cell's row 0: the cell's background.
    const int x = picture.x + (19 * kCellWidth * picture.width + kScreenWidth - 1) / kScreenWidth;
    const int y = picture.y + (9 * kCellHeight * picture.height + kScreenHeight - 1) / kScreenHeight;
    EXPECT_EQ(shown[static_cast<std::size_t>(y) * inside.right + x], kPalette[screen.pixel(19 * kCellWidth, 9 * kCellHeight)]);
}

// The note of a failure (a path in any language) joins the title; the
// window carries the program's icon (the test program has the composer's
// resources) for the taskbar and Alt+Tab.
TEST(GdiWindow, TheTitleNamesTheFailureAndTheWindowHasTheIcon) {
    Screen screen;
    paintTestPage(screen);
    gdi::GdiBackend backend(screen);
    try {
        backend.present();
    } catch (const BackendError& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    ASSERT_NE(backend.window(), nullptr);
    backend.showNote("vrenmess: \\VREN\\VREN-OUT.DAT (C:\\\xCE\xA9mega\\VREN\\VREN-OUT.DAT): "
                     "Permission denied\n");
    wchar_t title[256] = {};
    ::GetWindowTextW(backend.window(), title, 256);
    EXPECT_STREQ(title, L"VREN message composer - \\VREN\\VREN-OUT.DAT (C:\\\u03A9mega\\VREN\\VREN-OUT.DAT): "
                        L"Permission denied");
    EXPECT_NE(::GetClassLongPtrW(backend.window(), GCLP_HICON), 0);
    EXPECT_NE(::GetClassLongPtrW(backend.window(), GCLP_HICONSM), 0);
}

}  // namespace
}  // namespace vren::test
