// The SDL2 window: shows page 0 of the screen at 4:3, letterboxed and with
// sharp pixels, and is the device keyboard. Built by makeSdlBackend(); only
// the files of this folder and their tests see this header.
//
// The window opens when the run first draws (a run that ends before that
// opens none). Order of calls: present() before every poll (it takes in the
// window's events without waiting and shows what changed on page 0),
// readKey() for the poll itself (it waits when nothing is waiting),
// restore() at the end.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/sdl/key_translator.h"
#include "platform/picture/picture_scaler.h"
#include "platform/backends/sdl/present_pacer.h"

namespace vren {

// The window module's two entries (window_module.h). Throws BackendError
// when no window can be opened.
std::unique_ptr<Backend> makeSdlBackend(Screen& screen);
bool sdlAvailable();

}  // namespace vren

namespace vren::sdl {

// The window's title: the composer's name, then the note (a standard-error
// line, without the program's name it starts with) when there is one.
std::string windowTitle(std::string_view note);

// Throws BackendError "cannot open a window: <what>: <SDL's reason>".
[[noreturn]] void cannotOpen(const std::string& what);

// SDL's video subsystem, held for as long as the object lives. Sets the
// hints that keep SDL from taking over the process's signals and the
// desktop's screen saver. Throws BackendError when video does not start.
class VideoSubsystem {
public:
    VideoSubsystem();
    ~VideoSubsystem();
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

class SdlBackend final : public Backend, public Keyboard {
public:
    // The longest a poll with nothing to hand out waits for an event.
    static constexpr std::uint32_t kLongestWait_ms = 250;

    explicit SdlBackend(Screen& screen);  // throws BackendError
    ~SdlBackend() override;

    Keyboard* deviceKeyboard() override { return this; }
    void present() override;
    void restore() override;
    // The window is the player's screen, however the program was started.
    bool failureWaitsForKey(bool) const override { return true; }
    std::string readKey() override;
    void setCloseKey(std::string key) override { closeKey_ = std::move(key); }
    PastedText takePaste() override { return keys_.takePaste(); }
    void showNote(std::string_view note) override;

    // For tests: the frames shown so far, the window (nullptr before the
    // first drawing), and the pixels the last frame sent to the display,
    // and whether the window covers the screen.
    std::uint64_t framesShown() const { return framesShown_; }
    SDL_Window* window() const { return window_.get(); }
    std::uint64_t pixelsSent() const { return pixelsSent_; }
    bool fullScreen() const;

private:
    struct WindowDeleter { void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); } };
    struct SurfaceDeleter { void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); } };

    void openWindow();
    void pumpEvents();
    void waitForEvent();
    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void closeRequested();
    void pasteClipboard();
    void toggleFullScreen();
    void showFrameIfDue();
    void drawChanges();
    std::vector<SDL_Rect> drawAreas(const std::vector<PixelArea>& areas, SDL_Surface* surface);
    void layOut(SDL_Surface* surface);
    bool changedSinceShown(const PixelArea& area);

    Screen& screen_;
    std::unique_ptr<VideoSubsystem> video_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    // Where the picture is drawn: the window surface itself when it has 32-bit
    // pixels, else this surface, copied to the window rectangle by rectangle.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> canvas_;
    SDL_Surface* laidOutFor_ = nullptr;  // the window surface the layout was made for
    PictureScaler scaler_;
    std::uint32_t colours_[16] = {};     // the 16 colours in the canvas's pixel format
    Page shownPage_{};                   // page 0 as the window shows it
    KeyTranslator keys_;
    PresentPacer pacer_;
    std::string closeKey_;               // what closing the window types; empty: Ctrl-Break
    std::string title_ = windowTitle("");
    bool lastPollGaveKey_ = false;
    bool ownFullScreen_ = false;         // full screen made by hand, without a window manager
    SDL_Rect windowedPlace_{};           // where the window was before that
    std::uint64_t framesShown_ = 0;
    std::uint64_t pixelsSent_ = 0;
};

}  // namespace vren::sdl
