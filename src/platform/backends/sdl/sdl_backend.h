// The SDL2 window: shows page 0 of the screen at 4:3, letterboxed and with
// sharp pixels, and is the device keyboard. Built by makeSdlBackend(); only
// the files of this folder and their tests see this header.
//
// Order of calls: present() before every poll (it takes in the window's
// events without waiting and shows page 0 when it changed), readKey() for
// the poll itself (it waits when nothing is waiting), restore() at the end.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/sdl/key_translator.h"
#include "platform/backends/sdl/present_pacer.h"

namespace vren::sdl {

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
    std::string readKey() override;

    // For tests: the frames drawn so far, and the window.
    std::uint64_t framesShown() const { return framesShown_; }
    SDL_Window* window() const { return window_.get(); }

private:
    struct WindowDeleter { void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); } };
    struct RendererDeleter { void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); } };
    struct TextureDeleter { void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); } };

    void openWindow();
    void pumpEvents();
    void waitForEvent();
    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void toggleFullScreen();
    void showFrameIfDue();
    void drawFrame();

    Screen& screen_;
    std::unique_ptr<VideoSubsystem> video_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    Page shownPage_{};                   // page 0 as the window shows it
    std::vector<std::uint32_t> pixels_;  // page 0 as ARGB, for the texture
    KeyTranslator keys_;
    PresentPacer pacer_;
    bool lastPollGaveKey_ = false;
    std::uint64_t framesShown_ = 0;
};

}  // namespace vren::sdl
