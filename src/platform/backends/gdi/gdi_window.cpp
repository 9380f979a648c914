// The window itself: its class and procedure, opening it at the first
// drawing, its messages, full screen, and drawing only the parts of page 0
// that changed.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/backends/gdi/gdi_backend.h"
#include "platform/picture/png_file.h"
#include "platform/run_end.h"

namespace vren::gdi {
namespace {

constexpr const wchar_t* kWindowClass = L"VrenComposerWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
// Both corners belong to the area, hence the minus one: a page 640 wide would run from column 0 to
// 639.
constexpr PixelArea kWholePage{0, 0, kScreenWidth - 1, kScreenHeight - 1};

[[noreturn]] void cannotOpen(const std::string& what) { throw BackendError("cannot open a window: " + what); }

LRESULT CALLBACK windowProcedure(HWND window, UINT type, WPARAM wParam, LPARAM lParam) {
    if (type == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* backend = reinterpret_cast<GdiBackend*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // window_ is still null while CreateWindowExW runs and null again before DestroyWindow, so
    // messages sent during either go to the default procedure instead of the backend.
    if (backend && backend->window() == window) return backend->message(type, wParam, lParam);
    return ::DefWindowProcW(window, type, wParam, lParam);
}

void registerClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // The program's own icon (resource 1) in the title bar, the taskbar and
    // Alt+Tab; a program built without one gets Windows' own.
    windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm = static_cast<HICON>(::LoadImageW(windowClass.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                          ::GetSystemMetrics(SM_CXSMICON),
                                                          ::GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.lpszClassName = kWindowClass;
    if (!::RegisterClassExW(&windowClass)) cannotOpen("no window class");
    registered = true;
}

// Each monitor's own scale, so the picture stays sharp on a scaled desktop
// (Windows 10 from 1703; elsewhere the system's scaling stays).
void becomeDpiAware() {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    // Looked up at run time, because a direct import would keep the program from starting on a
    // Windows that lacks the function.
    const HMODULE user = ::GetModuleHandleW(L"user32.dll");
    const FARPROC found = user ? ::GetProcAddress(user, "SetProcessDpiAwarenessContext") : nullptr;
    if (found) {
        reinterpret_cast<SetContext>(reinterpret_cast<void (*)()>(found))(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    }
}

// The outside of a window whose inside is `width` x `height`.
SIZE outerSize(int width, int height) {
    // The frame grows outwards, so left and top turn negative: with borders of 8 and a top of 31,
    // 640 x 480 becomes -8, -31, 648, 488, which is 656 x 519.
    RECT rect{0, 0, width, height};
    ::AdjustWindowRectEx(&rect, kWindowStyle, FALSE, 0);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

RECT workArea() {
    RECT area{0, 0, 1024, 768};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

pc::Modifiers heldModifiers() {
    // GetKeyState follows the messages already taken from the queue, so it tells the state at the
    // press being handled, not at this instant. A negative value means held; the lowest bit, used
    // for Num Lock, means switched on.
    const auto held = [](int key) { return ::GetKeyState(key) < 0; };
    return {.shift = held(VK_SHIFT),
            .ctrl = held(VK_CONTROL),
            .leftAlt = held(VK_LMENU),
            .rightAlt = held(VK_RMENU),
            .numLock = (::GetKeyState(VK_NUMLOCK) & 1) != 0};
}

bool isKeyDown(UINT type) { return type == WM_KEYDOWN || type == WM_SYSKEYDOWN; }

// The title in UTF-16; the note's text is UTF-8 (a path in any language).
std::wstring wideTitle(std::string_view note) {
    const std::string title = windowTitleWith(note);
    const int size = static_cast<int>(title.size());
    std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, title.data(), size, nullptr, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, title.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

}  // namespace

GdiBackend::GdiBackend(Screen& screen) : screen_(screen), title_(wideTitle("")) {
    becomeDpiAware();
    registerClass();
    for (int i = 0; i < 16; ++i) colours_[i] = kPalette[i];  // the DIB's pixels are 0x00RRGGBB
}

GdiBackend::~GdiBackend() { restore(); }

void GdiBackend::openWindow() {
    const RECT area = workArea();
    const PixelSize inside = initialWindowSize({area.right - area.left, area.bottom - area.top});
    const SIZE outer = outerSize(inside.width, inside.height);
    const int x = area.left + std::max(0L, (area.right - area.left - outer.cx) / 2);
    const int y = area.top + std::max(0L, (area.bottom - area.top - outer.cy) / 2);
    window_ = ::CreateWindowExW(0, kWindowClass, title_.c_str(), kWindowStyle, x, y, outer.cx, outer.cy, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), this);
    if (!window_) cannotOpen("no window");
    ::ShowWindow(window_, SW_SHOW);
    RECT client{};
    ::GetClientRect(window_, &client);
    layOut(client.right, client.bottom);
}

void GdiBackend::showNote(std::string_view note) {
    title_ = wideTitle(note);
    if (window_) ::SetWindowTextW(window_, title_.c_str());
}

void GdiBackend::restore() {
    // Latched for good, so a later present() or readKey() does not open the window again. Each
    // handle is cleared as it is released, so the destructor can call this a second time.
    restored_ = true;
    if (window_) ::DestroyWindow(std::exchange(window_, nullptr));
    // The DC's first bitmap goes back in before the DC is deleted, so bitmap_ is selected nowhere
    // when it is deleted below.
    if (bitmapDc_) {
        ::SelectObject(bitmapDc_, bitmapDcOld_);
        ::DeleteDC(std::exchange(bitmapDc_, nullptr));
    }
    if (bitmap_) ::DeleteObject(std::exchange(bitmap_, nullptr));
}

void GdiBackend::present() {
    // A run that ends with the screen's revision still at 0, and without reading a key, never
    // shows a window.
    if (!window_ && !restored_ && screen_.revision() > 0) openWindow();
    if (!window_) return;
    pumpMessages();
    drawChanges();
}

std::string GdiBackend::readKey() {
    // Keys come only through a window: waiting for one opens it.
    if (!window_ && !restored_) openWindow();
    if (window_) {
        pumpMessages();
        drawChanges();
        if (keys_.empty() && !breakPending()) waitForMessage();
    }
    return keys_.take();
}

// Key presses are taken here, before they are dispatched: a press that
// gives a key of its own is never translated, so it types no character and
// Alt never opens the window menu.
void GdiBackend::pumpMessages() {
    MSG msg;
    while (window_ && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            requestBreak();
            continue;
        }
        if (isKeyDown(msg.message) && msg.hwnd == window_) {
            keyDown(msg);
            continue;
        }
        ::DispatchMessageW(&msg);
    }
}

void GdiBackend::waitForMessage() {
    // With no handles to wait for, WAIT_OBJECT_0 means a message is there. MWMO_INPUTAVAILABLE
    // also counts input seen earlier but left in the queue; without it the wait could run its full
    // length beside a waiting message.
    if (::MsgWaitForMultipleObjectsEx(0, nullptr, kLongestWait_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0) {
        pumpMessages();
        drawChanges();
    }
}

LRESULT GdiBackend::message(UINT type, WPARAM wParam, LPARAM lParam) {
    switch (type) {
    // Presses arrive here when another loop dispatches them, such as the one Windows runs while
    // the window is moved or sized.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: keyDown(MSG{window_, type, wParam, lParam, 0, {}}); return 0;
    case WM_CHAR: character(static_cast<wchar_t>(wParam)); return 0;
    case WM_SYSCHAR:
    case WM_SYSKEYUP: return 0;  // no window menu from Alt
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
        break;
    case WM_CLOSE: closeRequested(); return 0;
    case WM_SIZE:
        // Minimizing reports an empty inside, so the picture is kept as it is for the window's
        // return.
        if (wParam != SIZE_MINIMIZED) layOut(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_GETMINMAXINFO: {
        const SIZE smallest = outerSize(kSmallestPicture.width, kSmallestPicture.height);
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {smallest.cx, smallest.cy};
        return 0;
    }
    case WM_DPICHANGED: {
        // If the suggested rectangle changes the inside, WM_SIZE follows and the picture is laid
        // out there.
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ERASEBKGND: return 1;  // the picture covers the whole inside
    case WM_PAINT: paint(); return 0;
    default: break;
    }
    return ::DefWindowProcW(window_, type, wParam, lParam);
}

void GdiBackend::keyDown(const MSG& press) {
    const int scanCode = static_cast<int>((press.lParam >> 16) & 0xFF);
    const bool extended = (press.lParam >> 24) & 1;
    const bool repeated = (press.lParam >> 30) & 1;
    if (press.wParam == VK_RETURN && ::GetKeyState(VK_MENU) < 0) {
        if (!repeated) toggleFullScreen();  // holding Alt+Enter must not flicker
        return;
    }
    const bool ctrlOnly = ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0 && ::GetKeyState(VK_SHIFT) >= 0;
    if (press.wParam == 'V' && ctrlOnly) {
        if (!repeated) pasteClipboard();  // holding Ctrl+V pastes once
        return;
    }
    if (press.wParam == VK_CANCEL) {
        requestBreak();
        return;
    }
    pc::Press key = pc::pressOf(scanCode, extended, heldModifiers());
    switch (key.kind) {
    case pc::Press::Kind::text: ::TranslateMessage(&press); break;
    case pc::Press::Kind::key: keys_.push(std::move(key.code)); break;
    case pc::Press::Kind::ctrlBreak: requestBreak(); break;
    case pc::Press::Kind::nothing: break;
    }
}

void GdiBackend::character(wchar_t unit) {
    if (auto key = characters_.take(static_cast<char16_t>(unit))) keys_.push(std::move(*key));
}

// Where the composer takes closing as a key (the editor: the quit question)
// the first close types it; any other close, a second one included, is
// Ctrl-Break.
void GdiBackend::closeRequested() {
    if (closeKey_.empty()) {
        requestBreak();
        return;
    }
    keys_.push(std::exchange(closeKey_, std::string()));
}

// Ctrl+V: the clipboard's text, if it holds any, as one paste.
void GdiBackend::pasteClipboard() {
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(window_)) return;
    std::string utf8;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
            const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
            utf8.resize(static_cast<std::size_t>(std::max(length, 1)));
            ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
            utf8.pop_back();  // the terminating NUL
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    if (!utf8.empty()) keys_.pushPaste(pastedFromUtf8(utf8));
}

// Full screen is the window without its frame over the whole monitor it
// is on; back, it has its frame and place again.
void GdiBackend::toggleFullScreen() {
    if (fullScreen_) {
        ::SetWindowLongPtrW(window_, GWL_STYLE, windowedStyle_);
        ::SetWindowPlacement(window_, &windowedPlace_);
        ::SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        fullScreen_ = false;
        return;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    windowedPlace_.length = sizeof windowedPlace_;
    // The place is saved while the window still has its frame, for the way back. If either call
    // fails, the window stays as it was.
    if (!::GetWindowPlacement(window_, &windowedPlace_) ||
        !::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return;
    }
    // Only the frame bits are swapped, so others, such as visible, survive. SWP_FRAMECHANGED below
    // makes Windows apply the new style.
    windowedStyle_ = ::GetWindowLongPtrW(window_, GWL_STYLE);
    ::SetWindowLongPtrW(window_, GWL_STYLE, (windowedStyle_ & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
    const RECT& whole = monitor.rcMonitor;
    ::SetWindowPos(window_, HWND_TOP, whole.left, whole.top, whole.right - whole.left, whole.bottom - whole.top,
                   SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    fullScreen_ = true;
}

// A new inside size: a new picture of that size, black where the picture
// is not, drawn whole.
void GdiBackend::layOut(int width, int height) {
    if (width <= 0 || height <= 0 || (bitmap_ && PixelSize{width, height} == scaler_.windowSize())) return;
    if (!bitmapDc_) {
        bitmapDc_ = ::CreateCompatibleDC(nullptr);
        if (!bitmapDc_) cannotOpen("no drawing context");
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The old picture is left alone until this succeeds, so a failure throws with bitmap_ and
    // pixels_ still matching.
    HBITMAP bitmap = ::CreateDIBSection(bitmapDc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) cannotOpen("no picture of " + std::to_string(width) + " x " + std::to_string(height));
    // The new bitmap goes in before the old one is deleted, since a bitmap still selected in a DC
    // cannot be. The first time, the DC's own bitmap comes out and is kept for restore().
    const HGDIOBJ old = ::SelectObject(bitmapDc_, bitmap);
    if (bitmap_) {
        ::DeleteObject(bitmap_);
    } else {
        bitmapDcOld_ = old;
    }
    bitmap_ = bitmap;
    pixels_ = {static_cast<std::uint32_t*>(bits), {width, height}, width};
    std::fill_n(pixels_.pixels, static_cast<std::size_t>(width) * height, 0u);
    scaler_.resize({width, height});
    scaler_.draw(screen_.page(0), kWholePage, colours_, pixels_);
    // The whole page has just been drawn, so the changes noted until now need no second drawing.
    screen_.takeChangedAreas();
    if (window_) ::InvalidateRect(window_, nullptr, FALSE);
}

// UpdateWindow() at the end sends WM_PAINT at once if something was invalidated, so the changes
// show before readKey() starts to wait.
void GdiBackend::drawChanges() {
    if (!window_ || !bitmap_) return;
    for (const PixelArea& area : screen_.takeChangedAreas()) {
        const PixelRect drawn = scaler_.draw(screen_.page(0), area, colours_, pixels_);
        if (drawn.width <= 0) continue;
        // RECT's right and bottom lie just outside: x 10 and width 20 give 10 to 30, covering
        // columns 10 to 29.
        const RECT rect{drawn.x, drawn.y, drawn.x + drawn.width, drawn.y + drawn.height};
        ::InvalidateRect(window_, &rect, FALSE);
    }
    ::UpdateWindow(window_);
}

void GdiBackend::paint() {
    PAINTSTRUCT ps;
    // BeginPaint marks the region as drawn. Without it Windows would ask for WM_PAINT again and
    // again, so it is called even when there is no picture to copy.
    const HDC dc = ::BeginPaint(window_, &ps);
    if (bitmapDc_) {
        const RECT& r = ps.rcPaint;
        ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, bitmapDc_, r.left, r.top, SRCCOPY);
    }
    ::EndPaint(window_, &ps);
}

}  // namespace vren::gdi

namespace vren {

std::unique_ptr<Backend> makeGdiBackend(Screen& screen) { return std::make_unique<gdi::GdiBackend>(screen); }

bool gdiAvailable() { return ::GetDesktopWindow() != nullptr; }

}  // namespace vren
