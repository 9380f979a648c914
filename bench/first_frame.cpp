// Watches an X display for the composer's window and prints, in milliseconds
// since the start time given (nanoseconds since the epoch), when the window
// was mapped and when it first showed anything but black. Gives up when the
// process given ends first. Used by idle_cpu.sh; built by it with libX11.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// The comparison in findWindow is exact and case-sensitive, so a window title that differs by a
// single character is passed over.
constexpr const char* kTitle = "VREN message composer";
constexpr auto kGiveUp = std::chrono::seconds(20);
constexpr auto kPollEvery = std::chrono::milliseconds(2);

// The start time is nanoseconds since the epoch, so only the system clock can be set against it.
// Dividing by 1e6 keeps fractions: 1500000 ns give 1.5.
double msSince(long long start_ns) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return (std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - start_ns) / 1e6;
}

// Searches depth first, a window before its children, and returns 0 when no title matches.
Window findWindow(Display* display, Window at) {
    char* name = nullptr;
    if (XFetchName(display, at, &name) && name) {
        const bool match = std::strcmp(name, kTitle) == 0;
        XFree(name);
        if (match) return at;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, at, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = findWindow(display, children[i]);
        // Xlib allocates the child list, so each level of the recursion frees its own; a window
        // without children gives a null list.
        if (children) XFree(children);
    }
    return found;
}

// The size is written only when the attributes could be read. IsViewable also requires that every
// ancestor is mapped.
bool viewable(Display* display, Window window, int& width, int& height) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    width = attributes.width, height = attributes.height;
    return attributes.map_state == IsViewable;
}

bool showsAnything(Display* display, Window window, int width, int height) {
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    // A failed grab counts as nothing shown, so the main loop simply tries again.
    if (!image) return false;
    bool lit = false;
    for (int y = 0; y < height && !lit; ++y) {
        // The mask drops the bits above the 24 colour bits: a pixel of 0xFF000000 is still black.
        for (int x = 0; x < width && !lit; ++x) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    }
    XDestroyImage(image);
    return lit;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: first_frame START_NS PID\n");
        return 2;
    }
    const long long start_ns = std::atoll(argv[1]);
    const pid_t composer = static_cast<pid_t>(std::atol(argv[2]));
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    // Xlib's default handler would end the process. With this one a failed request shows up in the
    // return value of the call instead.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // windows may vanish while we look
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    double mapped_ms = -1;
    // Signal 0 delivers nothing and only tests that the process exists.
    while (std::chrono::steady_clock::now() < giveUp && ::kill(composer, 0) == 0) {
        const Window window = findWindow(display, DefaultRootWindow(display));
        int width = 0, height = 0;
        if (window && viewable(display, window, width, height)) {
            // Set on the first sighting only, as the loop may see the window many times before a
            // pixel lights up.
            if (mapped_ms < 0) mapped_ms = msSince(start_ns);
            if (showsAnything(display, window, width, height)) {
                std::printf("window_ms=%.0f\nframe_ms=%.0f\n", mapped_ms, msSince(start_ns));
                return 0;
            }
        }
        std::this_thread::sleep_for(kPollEvery);
    }
    return 1;
}
