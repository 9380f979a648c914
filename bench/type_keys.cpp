// Types into the composer's window from outside, as a person would: waits
// for the window titled "VREN message composer", then sends COUNT letter
// keys, one every INTERVAL milliseconds. Built by bench/display.sh.
//   type_keys COUNT INTERVAL_MS
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Looks at the window itself first, then at its children in depth-first order; 0 means that no
// title matched.
Window findTitled(Display* x, Window window) {
    char* name = nullptr;
    const bool match = XFetchName(x, window, &name) && name && std::string(name) == "VREN message composer";
    // Freed before the return, so that a match and a mismatch both release the name.
    if (name) XFree(name);
    if (match) return window;
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (XQueryTree(x, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = findTitled(x, children[i]);
    }
    if (children) XFree(children);
    return found;
}

// The zeroed event carries no modifier state, so a letter arrives without Shift or Control.
void send(Display* x, Window window, KeySym key, bool press) {
    XKeyEvent event{};
    event.type = press ? KeyPress : KeyRelease;
    event.display = x;
    event.window = window;
    event.root = DefaultRootWindow(x);
    // The event carries a keycode, which depends on the server's keyboard mapping, so the symbol
    // is translated first.
    event.keycode = XKeysymToKeycode(x, key);
    event.same_screen = True;
    XEvent any{};
    any.xkey = event;
    XSendEvent(x, window, True, press ? KeyPressMask : KeyReleaseMask, &any);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: type_keys COUNT INTERVAL_MS\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const auto interval = std::chrono::milliseconds(std::atoi(argv[2]));
    Display* x = XOpenDisplay(nullptr);
    if (!x) return 1;
    Window window = 0;
    // With 500 tries and 10 ms between them, the wait lasts about five seconds plus the time of
    // the searches.
    for (int tries = 0; tries < 500 && !window; ++tries) {
        window = findTitled(x, DefaultRootWindow(x));
        if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!window) return 1;
    for (int i = 0; i < count; ++i) {
        // The symbols for a to z are consecutive, so key 27 (i = 26) starts again at a.
        const KeySym key = XK_a + i % 26;
        send(x, window, key, true);
        send(x, window, key, false);
        // Without the flush, events would collect in Xlib's output buffer and lose their spacing.
        XFlush(x);
        std::this_thread::sleep_for(interval);
    }
    XCloseDisplay(x);
    return 0;
}
