#include "platform/backends/sdl/sdl_backend.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/backends/sdl/picture_rect.h"
#include "platform/png_file.h"
#include "platform/run_end.h"

namespace vren::sdl {
namespace {

constexpr const char* kWindowTitle = "VREN message composer";
constexpr int kDefaultRefresh_Hz = 60;
constexpr PixelSize kFallbackDesktop{1024, 768};
constexpr PixelSize kSmallestWindow{233, 175};  // half the picture

[[noreturn]] void cannotOpen(const std::string& what) {
    throw BackendError("cannot open a window: " + what + ": " + SDL_GetError());
}

std::uint64_t refreshInterval_ms(SDL_Window* window) {
    SDL_DisplayMode mode{};
    int rate = kDefaultRefresh_Hz;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 &&
        mode.refresh_rate > 0) {
        rate = mode.refresh_rate;
    }
    return static_cast<std::uint64_t>((1000 + rate - 1) / rate);
}

// SDL falls back to drivers that draw into memory when no display answers;
// a window nobody can see would wait for keys nobody can type. They are
// used only when SDL_VIDEODRIVER asks for them by name (as tests do).
bool showsWindows(const char* driver) {
    const std::string name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy") return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && std::string(asked).find(name) != std::string::npos;
}

PixelSize desktopSize() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return kFallbackDesktop;
    return {usable.w, usable.h};
}

}  // namespace

VideoSubsystem::VideoSubsystem() {
    // SIGINT is the program's Ctrl-Break and SIGTERM ends it; SDL must not
    // turn them into window events. Waiting for a key is no reason to keep
    // the desktop awake, nor to hide the window from the compositor.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The picture is small and changes only when the composer draws: SDL's
    // own renderer scales it in a few milliseconds, starts faster than a
    // graphics driver and needs none.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) cannotOpen("no video");
    if (!showsWindows(SDL_GetCurrentVideoDriver())) {
        const std::string driver = SDL_GetCurrentVideoDriver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw BackendError("cannot open a window: no display (SDL found only its \"" + driver + "\" video driver)");
    }
}

VideoSubsystem::~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

SdlBackend::SdlBackend(Screen& screen)
    : screen_(screen),
      video_(std::make_unique<VideoSubsystem>()),
      pixels_(kScreenWidth * kScreenHeight),
      pacer_(1000 / kDefaultRefresh_Hz) {
    openWindow();
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);  // the composer has no use for the mouse
    SDL_StartTextInput();
    drawFrame();  // a black window rather than whatever the desktop left
    pacer_.presented(screen_.revision(), SDL_GetTicks64());
}

SdlBackend::~SdlBackend() { restore(); }

void SdlBackend::openWindow() {
    const PixelSize size = initialWindowSize(desktopSize());
    window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                   size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) cannotOpen("no window");
    SDL_SetWindowMinimumSize(window_.get(), kSmallestWindow.width, kSmallestWindow.height);
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    for (int driver = 0; !renderer_ && driver < SDL_GetNumRenderDrivers(); ++driver) {
        renderer_.reset(SDL_CreateRenderer(window_.get(), driver, 0));
    }
    if (!renderer_) cannotOpen("no renderer");
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     kScreenWidth, kScreenHeight));
    if (!texture_) cannotOpen("no texture");
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    pacer_ = PresentPacer(refreshInterval_ms(window_.get()));
}

void SdlBackend::restore() {
    texture_.reset();
    renderer_.reset();
    window_.reset();
    video_.reset();
}

void SdlBackend::present() {
    if (!window_) return;
    pumpEvents();
    showFrameIfDue();
}

std::string SdlBackend::readKey() {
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
    case SDL_QUIT: requestBreak(); break;
    case SDL_KEYDOWN: handleKeyDown(event.key); break;
    case SDL_TEXTINPUT: keys_.text(event.text.text); break;
    case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: pacer_.needRepaint(); break;
    default: break;
    }
}

void SdlBackend::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: requestBreak(); break;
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
    case KeyTranslator::Action::none: break;
    }
}

void SdlBackend::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    pacer_.needRepaint();
}

// The composer often repaints what is already there (a field redrawn after
// every poll): a page drawn again with the same pixels is not shown again.
void SdlBackend::showFrameIfDue() {
    const std::uint64_t now_ms = SDL_GetTicks64();
    if (!window_ || !pacer_.due(screen_.revision(), now_ms)) return;
    if (pacer_.repaintNeeded() || screen_.page(0) != shownPage_) drawFrame();
    pacer_.presented(screen_.revision(), now_ms);
}

void SdlBackend::drawFrame() {
    const Page& page = screen_.page(0);
    shownPage_ = page;
    std::transform(page.begin(), page.end(), pixels_.begin(),
                   [](std::uint8_t colour) { return 0xFF000000u | kPalette[colour & 15]; });
    SDL_UpdateTexture(texture_.get(), nullptr, pixels_.data(), kScreenWidth * sizeof(std::uint32_t));
    PixelSize area;
    SDL_GetRendererOutputSize(renderer_.get(), &area.width, &area.height);
    const PixelRect picture = pictureRect(area);
    const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
    SDL_RenderPresent(renderer_.get());
    ++framesShown_;
}

}  // namespace vren::sdl

namespace vren {

bool sdlAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(x11 && *x11) && !(wayland && *wayland)) return false;
    try {
        sdl::VideoSubsystem probe;
        return true;
    } catch (const BackendError&) {
        return false;
    }
}

std::unique_ptr<Backend> makeSdlBackend(Screen& screen) { return std::make_unique<sdl::SdlBackend>(screen); }

}  // namespace vren
