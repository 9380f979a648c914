// The window itself: opening it at the first drawing, its events, full
// screen, and showing only the parts of page 0 that changed.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/sdl/display_loss.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/backends/sdl/window_manager.h"
#include "platform/picture/png_file.h"
#include "platform/run_end.h"

namespace vren::sdl {
namespace {

constexpr int kDefaultRefresh_Hz = 60;
constexpr PixelSize kFallbackDesktop{1024, 768};
constexpr PixelArea kWholePage{0, 0, kScreenWidth - 1, kScreenHeight - 1};

std::uint64_t refreshInterval_ms(SDL_Window* window) {
    SDL_DisplayMode mode{};
    int rate = kDefaultRefresh_Hz;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 &&
        mode.refresh_rate > 0) {
        rate = mode.refresh_rate;
    }
    return static_cast<std::uint64_t>((1000 + rate - 1) / rate);
}

PixelSize desktopSize() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return kFallbackDesktop;
    return {usable.w, usable.h};
}

SDL_Rect toSdl(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

std::string windowTitle(std::string_view note) { return windowTitleWith(note); }

void SdlBackend::showNote(std::string_view note) {
    title_ = windowTitle(note);
    if (window_) SDL_SetWindowTitle(window_.get(), title_.c_str());
}

SdlBackend::SdlBackend(Screen& screen)
    : screen_(screen), video_(std::make_unique<VideoSubsystem>()), pacer_(1000 / kDefaultRefresh_Hz) {}

SdlBackend::~SdlBackend() { restore(); }

void SdlBackend::openWindow() {
    const PixelSize size = initialWindowSize(desktopSize());
    window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                   size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) cannotOpen("no window");
    // In front with the focus: the composer is often started from another
    // program's window (a game system in an emulator) that has it.
    SDL_RaiseWindow(window_.get());
    SDL_SetWindowMinimumSize(window_.get(), kSmallestPicture.width, kSmallestPicture.height);
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);  // the composer has no use for the mouse
    SDL_StartTextInput();
    pacer_ = PresentPacer(refreshInterval_ms(window_.get()));
    watchWindow(window_.get());
}

void SdlBackend::restore() {
    canvas_.reset();
    window_.reset();
    video_.reset();
}

void SdlBackend::present() {
    if (!window_ && video_ && screen_.revision() > 0) openWindow();  // no window once restored
    if (!window_) return;
    pumpEvents();
    showFrameIfDue();
}

std::string SdlBackend::readKey() {
    // Keys come only through a window: waiting for one opens it.
    if (!window_ && video_) openWindow();
    if (window_) {
        pumpEvents();
        showFrameIfDue();
        if (!keys_.hasKey() && !lastPollGaveKey_ && !breakPending()) waitForEvent();
    }
    lastPollGaveKey_ = keys_.hasKey();
    return keys_.takeKey();
}

void SdlBackend::pumpEvents() {
    SDL_Event event;
    while (window_ && SDL_PollEvent(&event)) handle(event);
}

// Sleeps in SDL until an event comes, the longest wait is over, or a frame
// that came too soon after the last one is due.
void SdlBackend::waitForEvent() {
    const std::uint64_t end_ms = SDL_GetTicks64() + kLongestWait_ms;
    for (std::uint64_t now_ms = SDL_GetTicks64(); window_ && now_ms < end_ms; now_ms = SDL_GetTicks64()) {
        const auto frame_ms = pacer_.waitLimit_ms(screen_.revision(), now_ms);
        const std::uint64_t wait_ms = std::min(end_ms - now_ms, frame_ms.value_or(end_ms - now_ms));
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(wait_ms))) {
            handle(event);
            pumpEvents();
            showFrameIfDue();
            return;
        }
        showFrameIfDue();
    }
}

void SdlBackend::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: requestBreak(); break;  // the session ends
    case SDL_KEYDOWN: handleKeyDown(event.key); break;
    case SDL_TEXTINPUT: keys_.text(event.text.text); break;
    case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
    case SDL_SYSWMEVENT: noticeWindowDestroyed(event); break;
    default: break;
    }
}

void SdlBackend::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: closeRequested(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys held now are released elsewhere: forget them, so that an
        // Alt held for switching windows does not stick.
        SDL_ResetKeyboard();
        keys_.focusLost();
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED: pacer_.needRepaint(); break;
    default: break;
    }
}

void SdlBackend::handleKeyDown(const SDL_KeyboardEvent& key) {
    switch (keys_.keyDown(key.keysym.sym, key.keysym.mod)) {
    case KeyTranslator::Action::toggleFullScreen:
        if (!key.repeat) toggleFullScreen();  // holding Alt+Enter must not flicker
        break;
    case KeyTranslator::Action::ctrlBreak: requestBreak(); break;
    case KeyTranslator::Action::paste:
        if (!key.repeat) pasteClipboard();  // holding Ctrl+V pastes once
        break;
    case KeyTranslator::Action::none: break;
    }
}

// Ctrl+V: the clipboard's text, if it holds any, as one paste.
void SdlBackend::pasteClipboard() {
    if (!SDL_HasClipboardText()) return;
    char* text = SDL_GetClipboardText();
    if (text != nullptr && *text != '\0') keys_.pushPaste(text);
    SDL_free(text);
}

// Where the composer takes closing as a key (the editor: the quit question)
// the first close types it; any other close, a second one included, is
// Ctrl-Break.
void SdlBackend::closeRequested() {
    if (closeKey_.empty()) {
        requestBreak();
        return;
    }
    keys_.push(std::exchange(closeKey_, std::string()));
}

// With a window manager, SDL's full screen; on a bare X server nobody would
// carry that out, so the window itself is moved over the whole screen.
void SdlBackend::toggleFullScreen() {
    SDL_Window* window = window_.get();
    if (ownFullScreen_) {
        SDL_SetWindowSize(window, windowedPlace_.w, windowedPlace_.h);
        SDL_SetWindowPosition(window, windowedPlace_.x, windowedPlace_.y);
        ownFullScreen_ = false;
    } else if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window, 0);
    } else if (windowManagerRuns(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_GetWindowPosition(window, &windowedPlace_.x, &windowedPlace_.y);
        SDL_GetWindowSize(window, &windowedPlace_.w, &windowedPlace_.h);
        SDL_Rect screen{};
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen);
        SDL_SetWindowPosition(window, screen.x, screen.y);
        SDL_SetWindowSize(window, screen.w, screen.h);
        ownFullScreen_ = true;
    }
    pacer_.needRepaint();
}

bool SdlBackend::fullScreen() const {
    return ownFullScreen_ || (window_ && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0);
}

void SdlBackend::showFrameIfDue() {
    const std::uint64_t now_ms = SDL_GetTicks64();
    if (!window_ || !pacer_.due(screen_.revision(), now_ms)) return;
    drawChanges();
    pacer_.presented(screen_.revision(), now_ms);
}

// The composer often repaints what is already there (a field redrawn after
// every poll): an area drawn again with the same pixels is not sent again.
bool SdlBackend::changedSinceShown(const PixelArea& area) {
    bool changed = false;
    for (int y = area.y1; y <= area.y2; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + area.x1;
        const std::size_t length = static_cast<std::size_t>(area.x2 - area.x1 + 1);
        if (std::memcmp(&shownPage_[at], &screen_.page(0)[at], length) == 0) continue;
        std::memcpy(&shownPage_[at], &screen_.page(0)[at], length);
        changed = true;
    }
    return changed;
}

// A new window surface (the first, or after a change of size): the canvas
// and the layout follow it, and the window is cleared and drawn whole.
void SdlBackend::layOut(SDL_Surface* surface) {
    laidOutFor_ = surface;
    canvas_.reset();
    if (surface->format->BytesPerPixel != 4) {
        canvas_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888));
    }
    SDL_Surface* target = canvas_ ? canvas_.get() : surface;
    for (int i = 0; i < 16; ++i) {
        colours_[i] = SDL_MapRGB(target->format, kPalette[i] >> 16, (kPalette[i] >> 8) & 0xFF, kPalette[i] & 0xFF);
    }
    scaler_.resize({surface->w, surface->h});
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    shownPage_ = screen_.page(0);
}

void SdlBackend::drawChanges() {
    std::vector<PixelArea> areas = screen_.takeChangedAreas();
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (!surface) {
        laidOutFor_ = nullptr;  // the changes taken are drawn with the whole picture next time
        return;
    }
    const bool whole = surface != laidOutFor_ || PixelSize{surface->w, surface->h} != scaler_.windowSize();
    if (whole) {
        layOut(surface);
        areas = {kWholePage};
    } else {
        std::erase_if(areas, [&](const PixelArea& area) { return !changedSinceShown(area); });
    }
    if (!canvas_ && surface->format->BytesPerPixel != 4) return;  // no canvas could be made
    const std::vector<SDL_Rect> rects = drawAreas(areas, surface);
    if (whole || pacer_.repaintNeeded()) {
        SDL_UpdateWindowSurface(window_.get());
        pixelsSent_ = static_cast<std::uint64_t>(surface->w) * surface->h;
    } else if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window_.get(), rects.data(), static_cast<int>(rects.size()));
        pixelsSent_ = 0;
        for (const SDL_Rect& r : rects) pixelsSent_ += static_cast<std::uint64_t>(r.w) * r.h;
    } else {
        return;
    }
    ++framesShown_;
}

// Draws the areas into the canvas (the window surface itself or the copy
// of it) and brings them to the window surface; returns the window
// rectangles drawn.
std::vector<SDL_Rect> SdlBackend::drawAreas(const std::vector<PixelArea>& areas, SDL_Surface* surface) {
    SDL_Surface* target = canvas_ ? canvas_.get() : surface;
    std::vector<SDL_Rect> rects;
    if (SDL_LockSurface(target) != 0) return rects;
    const WindowPixels pixels{static_cast<std::uint32_t*>(target->pixels), {target->w, target->h},
                              target->pitch / 4};
    for (const PixelArea& area : areas) {
        const PixelRect drawn = scaler_.draw(screen_.page(0), area, colours_, pixels);
        if (drawn.width > 0) rects.push_back(toSdl(drawn));
    }
    SDL_UnlockSurface(target);
    if (canvas_) {
        for (SDL_Rect rect : rects) SDL_BlitSurface(canvas_.get(), &rect, surface, &rect);
    }
    return rects;
}

}  // namespace vren::sdl
