// The Windows window, drawn with GDI: page 0 of the screen at 4:3,
// letterboxed and with sharp pixels (the layout and scaler of
// platform/picture/, as the SDL window on Linux has them), and the device
// keyboard, whose keys are the PC scan codes Windows reports
// (platform/keys/scan_keys.h).
//
// The window opens when the run first draws. present() takes in the
// window's messages without waiting and draws what changed on page 0 into
// the window's picture, invalidating only the rectangles that changed;
// readKey() waits up to kLongestWait_ms for a message when no key is
// waiting; restore() closes the window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/keys/key_queue.h"
#include "platform/keys/scan_keys.h"
#include "platform/picture/picture_scaler.h"

namespace vren::gdi {

class GdiBackend final : public Backend, public Keyboard {
public:
    static constexpr DWORD kLongestWait_ms = 250;

    explicit GdiBackend(Screen& screen);  // throws BackendError
    ~GdiBackend() override;
    GdiBackend(const GdiBackend&) = delete;
    GdiBackend& operator=(const GdiBackend&) = delete;

    Keyboard* deviceKeyboard() override { return this; }
    void present() override;
    void restore() override;
    // The window is the player's screen, however the program was started.
    bool failureWaitsForKey(bool) const override { return true; }
    std::string readKey() override;
    // The note (which file failed, and why) joins the window's title.
    void showNote(std::string_view note) override;
    void setCloseKey(std::string key) override { closeKey_ = std::move(key); }
    PastedText takePaste() override { return keys_.takePaste(); }

    // For tests: the window (nullptr before the first drawing), whether it
    // covers its monitor, and the picture's place in it.
    HWND window() const { return window_; }
    bool fullScreen() const { return fullScreen_; }
    PixelRect picture() const { return scaler_.picture(); }

    // The window procedure's share of the work; public for the procedure.
    LRESULT message(UINT type, WPARAM wParam, LPARAM lParam);

private:
    void openWindow();
    void pumpMessages();
    void waitForMessage();
    // Takes a key press: a key, Ctrl-Break, full screen, or (for a press
    // that types a character) the character that follows.
    void keyDown(const MSG& press);
    void character(wchar_t unit);
    void closeRequested();
    void pasteClipboard();
    void toggleFullScreen();
    void layOut(int width, int height);
    void drawChanges();
    void paint();

    Screen& screen_;
    HWND window_ = nullptr;
    bool restored_ = false;
    // The window's picture: 32-bit pixels the size of its inside.
    HBITMAP bitmap_ = nullptr;
    HDC bitmapDc_ = nullptr;
    HGDIOBJ bitmapDcOld_ = nullptr;
    WindowPixels pixels_{};
    PictureScaler scaler_;
    std::uint32_t colours_[16] = {};
    KeyQueue keys_;
    pc::Utf16Keys characters_;
    std::string closeKey_;  // what closing the window types; empty: Ctrl-Break
    std::wstring title_;
    bool fullScreen_ = false;
    LONG_PTR windowedStyle_ = 0;
    WINDOWPLACEMENT windowedPlace_{};
};

}  // namespace vren::gdi

namespace vren {

// Throws BackendError "cannot open a window: ..." when no window opens.
std::unique_ptr<Backend> makeGdiBackend(Screen& screen);
// A desktop to open a window on: always, for a program started on one.
bool gdiAvailable();

}  // namespace vren
