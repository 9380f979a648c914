/*
 * Runs an Xvfb child process and acts on it as an ordinary X client. The constructor starts the
 * server and learns its display number through a pipe; the first call that needs Xlib opens a
 * connection, which later calls share until stop() closes it. The composer's window is looked up
 * again by title in each call about it, so no window id is kept. Without a running server these
 * calls give empty, zero or false results. ScopedEnvironment is separate: it saves a variable,
 * sets it, and puts the old state back.
 */
#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace vren::test {
namespace {

constexpr int kStartTimeout_ms = 10000;

// Reads the display number Xvfb writes when it is ready to take clients.
std::string readDisplayNumber(int fd) {
    std::string number;
    // The timeout starts anew for each byte. A timeout or end of file drops any digits read so
    // far, so a partial number is never returned.
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, kStartTimeout_ms) <= 0) return {};
        char ch = 0;
        if (::read(fd, &ch, 1) != 1) return {};
        if (ch == '\n') return number;
        number += ch;
    }
}

}  // namespace

// On any failure pid_ stays at or below 0 or display_ stays empty, and running() is false.
XServer::XServer(int width, int height) : width_(width), height_(height) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string screen = std::to_string(width_) + "x" + std::to_string(height_) + "x24";
    // The write end stays open across exec, so Xvfb gets its number as text.
    const std::string fd = std::to_string(fds[1]);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0), ::dup2(null, 1), ::dup2(null, 2);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent's write end is closed by now; otherwise a child that dies early would give no end
    // of file and the read would wait out the timeout.
    if (pid_ > 0) {
        const std::string number = readDisplayNumber(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ::close(fds[0]);
}

XServer::~XServer() { stop(); }

// The connection closes while the server still lives, since Xlib ends the process when it loses
// its server. A second call does nothing.
void XServer::stop() {
    if (connection_) XCloseDisplay(connection_);
    connection_ = nullptr;
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

// Null when the server is not running or cannot be opened; a failed open is tried again on the
// next call. The error handler holds for the whole process, not just this connection.
_XDisplay* XServer::connection() {
    if (!connection_ && running()) {
        connection_ = XOpenDisplay(display_.c_str());
        // A key sent as the composer ends finds its window gone: that is no
        // reason for Xlib's default handler to end the test program.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    return connection_;
}

RgbImage XServer::screenshot() {
    Display* x = connection();
    if (!x) return {};
    XImage* shot = XGetImage(x, DefaultRootWindow(x), 0, 0, width_, height_, AllPlanes, ZPixmap);
    if (!shot) return {};
    RgbImage image{width_, height_, std::vector<std::uint32_t>(static_cast<std::size_t>(width_) * height_)};
    for (int y = 0; y < height_; ++y) {
        // Here x is the column and hides the Display. The mask keeps the 24 colour bits.
        for (int x = 0; x < width_; ++x) image.pixels[y * width_ + x] = XGetPixel(shot, x, y) & 0xFFFFFF;
    }
    XDestroyImage(shot);
    return image;
}

namespace {

// The viewable window whose title starts with `title` at or below `window`;
// 0 when none.
unsigned long findTitled(Display* x, Window window, const char* title) {
    // Depth first: a window is tried before its children, and the first match ends the search.
    XWindowAttributes a{};
    if (XGetWindowAttributes(x, window, &a) && a.map_state == IsViewable) {
        char* name = nullptr;
        const bool match = XFetchName(x, window, &name) && name && std::string(name).starts_with(title);
        if (name) XFree(name);
        if (match) return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    unsigned long found = 0;
    if (XQueryTree(x, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = findTitled(x, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

unsigned long XServer::composerWindowId() {
    Display* x = connection();
    return x ? findTitled(x, DefaultRootWindow(x), kComposerTitle) : 0;
}

std::string XServer::composerTitle() {
    const unsigned long window = composerWindowId();
    char* name = nullptr;
    // The window can go between the lookup and this fetch, which also gives "".
    if (!window || !XFetchName(connection(), window, &name) || !name) return "";
    std::string title = name;
    XFree(name);
    return title;
}

void XServer::watchNewWindows() {
    Display* x = connection();
    if (!x) return;
    // On the root window this mask reports only its direct children, so windows created inside
    // others are not counted.
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, True);  // drop what came before
}

int XServer::newWindowsSeen() {
    Display* x = connection();
    if (!x) return 0;
    // The round trip brings in events for all windows created so far. Reading them uses them up,
    // so a second call counts only newer ones.
    XSync(x, False);
    int created = 0;
    while (XPending(x)) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type == CreateNotify) ++created;
    }
    return created;
}

XServer::Place XServer::composerWindow() {
    const unsigned long window = composerWindowId();
    Display* x = connection();
    if (!window || !x) return {};
    XWindowAttributes a{};
    XGetWindowAttributes(x, window, &a);
    // Under a window manager the window sits in a frame: where it is on the screen.
    int screenX = 0, screenY = 0;
    Window child = 0;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &screenX, &screenY, &child);
    return {screenX, screenY, a.width, a.height};
}

bool XServer::windowManagerRuns() {
    Display* x = connection();
    // True means the atom is not created: None shows that nobody on this server has used the name.
    const Atom check = x ? XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True) : None;
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const bool named = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &items, &left, &data) == Success &&
                       type == XA_WINDOW && items == 1;
    if (data) XFree(data);
    return named;
}

bool XServer::closeComposerWindow() {
    Display* x = connection();
    unsigned long window = composerWindowId();
    if (!x || !window) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty mask the event goes to the client that created the window. A true result means
    // it was sent, not that the window closed.
    const bool sent = XSendEvent(x, window, False, NoEventMask, &event) != 0;
    XFlush(x);
    return sent;
}

bool XServer::destroyComposerWindow() {
    Display* x = connection();
    const unsigned long window = composerWindowId();
    if (!x || !window) return false;
    XDestroyWindow(x, window);
    // Waits until the server has carried out the request, so the window is gone on return.
    XSync(x, False);
    return true;
}

// SDL follows the modifier keys by their own presses, not by the state bits
// of other keys: the modifiers are pressed first and let go last.
bool XServer::typeToComposer(unsigned long keySym, unsigned state) {
    const unsigned long window = composerWindowId();
    if (!window) return false;
    const std::pair<unsigned, unsigned long> modifiers[] = {
        {ShiftMask, XK_Shift_L}, {ControlMask, XK_Control_L}, {Mod1Mask, XK_Alt_L}};
    bool sent = true;
    for (const auto& [bit, modifier] : modifiers) {
        if (state & bit) sent = sendKey(window, modifier, true, 0) && sent;
    }
    // Ctrl+V sends Control down with state 0, v down and up with ControlMask, then Control up with
    // ControlMask. `sent` stands last so that an earlier failure does not skip these calls.
    sent = sendKey(window, keySym, true, state) && sendKey(window, keySym, false, state) && sent;
    for (const auto& [bit, modifier] : modifiers) {
        if (state & bit) sent = sendKey(window, modifier, false, state) && sent;
    }
    return sent;
}

bool XServer::sendKey(unsigned long window, unsigned long keySym, bool press, unsigned state) {
    Display* x = connection();
    if (!x) return false;
    XKeyEvent key{};
    key.type = press ? KeyPress : KeyRelease;
    key.display = x;
    key.window = window;
    key.root = DefaultRootWindow(x);
    key.time = CurrentTime;
    key.state = state;
    // The keycode names a key, not a character: a capital needs ShiftMask in `state` too.
    key.keycode = XKeysymToKeycode(x, keySym);
    key.same_screen = True;
    XEvent event{};
    event.xkey = key;
    const bool sent = XSendEvent(x, window, True, press ? KeyPressMask : KeyReleaseMask, &event) != 0;
    XFlush(x);
    return sent;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv, which may overwrite what getenv points to.
    if (const char* old = std::getenv(name)) had_ = true, old_ = old;
    ::setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
    // A variable that was unset is removed again, not left empty. Objects for the same name must
    // end in reverse order.
    if (had_) {
        ::setenv(name_.c_str(), old_.c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

}  // namespace vren::test
