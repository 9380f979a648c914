// The window backend under SDL's offscreen driver: keys pushed as SDL events
// come out of readKey() with the PC's codes, polls wait the way the composer
// needs, and frames are drawn only when page 0 changed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/run_end.h"
#include "x_server.h"
#include "test_helpers.h"

namespace vren::sdl {
namespace {

using test::ext;

using Clock = std::chrono::steady_clock;

// Runs the window backend against SDL's real event queue and clock. The helpers push events, which
// present() and readKey() both take in: keys are kept in the backend until a poll returns them,
// and closing or Ctrl-Break sets the break state that breakPending() reads outside it. Changes to
// the screen reach the window through present() or a waiting poll, at most once per refresh, so
// tests that expect a new frame first let 40 ms pass. Time limits tell a poll that waits from one
// that returns at once.
long elapsed_ms(Clock::time_point since) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Queues a press with no release after it. SDL copies the event into its queue, so the local one
// may go out of scope.
void pushKey(SDL_Keycode key, std::uint16_t modifiers = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

void pushText(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The last byte stays zero from the initialisation above, so the text is terminated even when
    // strncpy cuts it short.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
}

void pushWindowEvent(SDL_Window* window, SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.event = what;
    SDL_PushEvent(&event);
}

class OffscreenWindow : public ::testing::Test {
protected:
    // The break state outlives a backend, so it is cleared before each test. A machine without the
    // offscreen driver skips the tests instead of failing them; the skip returns from here, so
    // settle() never runs without a window.
    void SetUp() override {
        clearBreak();
        try {
            backend = std::make_unique<SdlBackend>(screen);
            screen.enterGraphicsMode();  // the first drawing opens the window
            backend->present();
        } catch (const BackendError& e) {
            GTEST_SKIP() << "no offscreen window: " << e.what();
        }
        settle();
    }
    void TearDown() override {
        // The backend goes first, then the break state, so that a break requested by this test
        // cannot reach the next one.
        backend.reset();
        clearBreak();
    }

    // Takes in the window's own first events and lets a refresh pass, so
    // the next change may be drawn at once.
    void settle() {
        // Two rounds, because a repaint that the first call holds back as too soon after the
        // opening frame can go out in the second. The last delay then leaves the next change free
        // to be drawn.
        backend->present();
        SDL_Delay(40);
        backend->present();
        SDL_Delay(40);
    }

    // Polls until a poll comes back empty.
    std::vector<std::string> readAll() {
        std::vector<std::string> keys;
        // After at least one key the closing empty poll returns at once; with nothing typed it may
        // wait a fraction of a second.
        for (std::string key = backend->readKey(); !key.empty(); key = backend->readKey()) keys.push_back(key);
        return keys;
    }

    // The order of these members matters: the driver is chosen before any backend exists and put
    // back after the backend is gone, and the screen outlives the backend that draws from it.
    test::ScopedEnvironment driver{"SDL_VIDEODRIVER", "offscreen"};
    Screen screen;
    std::unique_ptr<SdlBackend> backend;
};

TEST_F(OffscreenWindow, PushedKeysComeOutWithThePcCodes) {
    struct Press {
        SDL_Keycode key;
        std::uint16_t modifiers;
        const char* text;  // the text input SDL sends with the press, if any
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::vector<std::string> want;
    };
    // A letter's press gives no key by itself; its text event does, so Shift+H yields one "H" and
    // not two. With Alt it is the other way round: the press gives the code and the text is
    // swallowed. The typed characters are four presses but three keys, since the euro sign has no
    // PC character.
    const Case cases[] = {
        {"F1 to F12", {{SDLK_F1, 0, nullptr}, {SDLK_F7, 0, nullptr}, {SDLK_F11, 0, nullptr}, {SDLK_F12, 0, nullptr}},
         {ext(59), ext(65), ext(133), ext(134)}},
        {"Shift, Ctrl and Alt with F1",
         {{SDLK_F1, KMOD_LSHIFT, nullptr}, {SDLK_F1, KMOD_LCTRL, nullptr}, {SDLK_F1, KMOD_LALT, nullptr}},
         {ext(84), ext(94), ext(104)}},
        {"Ctrl+Left, Ctrl+Right, Alt+F4",
         {{SDLK_LEFT, KMOD_LCTRL, nullptr}, {SDLK_RIGHT, KMOD_RCTRL, nullptr}, {SDLK_F4, KMOD_LALT, nullptr}},
         {ext(115), ext(116), ext(107)}},
        {"cursor keys",
         {{SDLK_HOME, 0, nullptr}, {SDLK_UP, 0, nullptr}, {SDLK_PAGEUP, 0, nullptr}, {SDLK_LEFT, 0, nullptr},
          {SDLK_RIGHT, 0, nullptr}, {SDLK_END, 0, nullptr}, {SDLK_DOWN, 0, nullptr}, {SDLK_PAGEDOWN, 0, nullptr},
          {SDLK_INSERT, 0, nullptr}, {SDLK_DELETE, 0, nullptr}},
         {ext(71), ext(72), ext(73), ext(75), ext(77), ext(79), ext(80), ext(81), ext(82), ext(83)}},
        {"Enter, Backspace, Escape, Tab",
         {{SDLK_RETURN, 0, nullptr}, {SDLK_BACKSPACE, 0, nullptr}, {SDLK_ESCAPE, 0, nullptr}, {SDLK_TAB, 0, nullptr}},
         {"\r", "\b", "\x1B", "\t"}},
        {"typed characters in the PC character set",
         {{SDLK_h, KMOD_LSHIFT, "H"}, {SDLK_i, 0, "i"}, {0xE9, 0, "\xC3\xA9"}, {SDLK_e, 0, "\xE2\x82\xAC"}},
         {"H", "i", "\x82"}},
        {"Alt+A gives its scan code and not the letter X11 sends with it", {{SDLK_a, KMOD_LALT, "a"}}, {ext(30)}},
    };
    for (const Case& c : cases) {
        for (const Press& press : c.presses) {
            pushKey(press.key, press.modifiers);
            if (press.text) pushText(press.text);
        }
        // Reading everything out also empties the keyboard for the next case.
        EXPECT_EQ(readAll(), c.want) << c.name;
    }
}

TEST_F(OffscreenWindow, AKeyHeldDownRepeats) {
    pushKey(SDLK_DOWN);
    // SDL marks these presses as repeats; each must still give a key of its own.
    pushKey(SDLK_DOWN, KMOD_NONE, true);
    pushKey(SDLK_DOWN, KMOD_NONE, true);
    EXPECT_EQ(readAll(), (std::vector<std::string>{ext(80), ext(80), ext(80)}));
}

TEST_F(OffscreenWindow, PresentKeepsTypedKeysForLaterPolls) {
    pushKey(SDLK_a);
    pushText("a");
    // This takes the key out of SDL's queue, so the backend has to store it, and in order with the
    // F2 that a later call takes in.
    backend->present();
    pushKey(SDLK_F2);
    backend->present();
    backend->present();
    EXPECT_EQ(readAll(), (std::vector<std::string>{"a", ext(60)}));
}

TEST_F(OffscreenWindow, EmptyPollAfterAKeyReturnsAtOnceAndTheNextWaits) {
    pushKey(SDLK_ESCAPE);
    EXPECT_EQ(backend->readKey(), "\x1B");
    auto start = Clock::now();
    // The key just read earns one empty poll without a wait; the poll after it finds nothing typed
    // since and waits.
    EXPECT_EQ(backend->readKey(), "");
    EXPECT_LT(elapsed_ms(start), 100) << "a loop that empties the keyboard must end at once";
    start = Clock::now();
    EXPECT_EQ(backend->readKey(), "");
    EXPECT_GE(elapsed_ms(start), 200) << "with nothing typed, a poll waits";
    EXPECT_LT(elapsed_ms(start), 1000) << "but not longer than a fraction of a second";
}

TEST_F(OffscreenWindow, AKeyEndsTheWaitAtOnce) {
    backend->readKey();  // so that the next empty poll would wait
    // The key arrives from another thread while readKey() is waiting. It comes after about 60 ms,
    // and an idle poll lasts at least 200 ms, so a shorter time shows that the key ended the wait.
    std::thread typist([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        pushKey(SDLK_F3);
    });
    const auto start = Clock::now();
    std::string key = backend->readKey();
    typist.join();
    EXPECT_EQ(key, ext(61));
    EXPECT_LT(elapsed_ms(start), 200);
}

TEST_F(OffscreenWindow, ClosingTheWindowAndCtrlBreakRequestABreak) {
    struct Case {
        const char* name;
        void (*push)(SDL_Window*);
    };
    const Case cases[] = {
        {"window closed", [](SDL_Window* w) { pushWindowEvent(w, SDL_WINDOWEVENT_CLOSE); }},
        {"quit", [](SDL_Window*) {
             SDL_Event quit{};
             quit.type = SDL_QUIT;
             SDL_PushEvent(&quit);
         }},
        {"Ctrl+Pause", [](SDL_Window*) { pushKey(SDLK_PAUSE, KMOD_LCTRL); }},
        {"Ctrl+Scroll Lock", [](SDL_Window*) { pushKey(SDLK_SCROLLLOCK, KMOD_RCTRL); }},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a break left by the one before cannot make this one pass.
        // No close key is set here, which is why closing the window counts as a break.
        clearBreak();
        c.push(backend->window());
        backend->present();
        EXPECT_TRUE(breakPending()) << c.name;
    }
    // The break from the last case is still pending, and the checks below depend on it.
    const auto start = Clock::now();
    EXPECT_EQ(backend->readKey(), "");
    EXPECT_LT(elapsed_ms(start), 100) << "a poll with a break waiting does not wait";
}

TEST_F(OffscreenWindow, DrawsOnlyWhenPageZeroChanged) {
    const std::uint64_t before = backend->framesShown();
    backend->present();
    backend->present();
    EXPECT_EQ(backend->framesShown(), before) << "nothing changed";

    screen.fillBox(10, 10, 20, 20, 4);
    backend->present();
    EXPECT_EQ(backend->framesShown(), before + 1) << "page 0 changed";
    backend->present();
    EXPECT_EQ(backend->framesShown(), before + 1) << "shown already";

    screen.fillBox(0, 0, 639, 349, 1);
    // Keeps a copy of page 0 in page 1, from which the picture is put back further down.
    screen.copyPage(0, 1);
    SDL_Delay(40);
    backend->present();
    EXPECT_EQ(backend->framesShown(), before + 2) << "page 0 changed again";

    const std::uint64_t revision = screen.revision();
    screen.fillBox(0, 0, 639, 349, 1);  // drawn again, the same pixels
    screen.fillBox(0, 0, 5, 5, 2);
    screen.copyPage(1, 0);  // changed and changed back before the next poll
    // Makes sure the case is a real one: the revision has moved on although the pixels are the
    // same, so the backend must compare pixels and not rely on the revision alone.
    ASSERT_GT(screen.revision(), revision);
    SDL_Delay(40);
    backend->present();
    EXPECT_EQ(backend->framesShown(), before + 2) << "the same picture is not drawn again";

    screen.fillBox(0, 0, 5, 5, 2);
    SDL_Delay(40);
    backend->present();
    EXPECT_EQ(backend->framesShown(), before + 3) << "a real change after the unchanged one";
}

TEST_F(OffscreenWindow, AChangeWithinOneRefreshIsShownByTheWaitingPoll) {
    screen.fillBox(0, 0, 100, 100, 3);
    backend->present();
    const std::uint64_t shown = backend->framesShown();
    screen.fillBox(0, 0, 100, 100, 5);
    backend->present();
    EXPECT_EQ(backend->framesShown(), shown) << "too soon after the last frame";
    // Two polls, since the first empty one may return at once; the second waits long enough for
    // the held-back frame to become due, and draws it.
    backend->readKey();
    backend->readKey();
    EXPECT_EQ(backend->framesShown(), shown + 1);
}

TEST_F(OffscreenWindow, AnExposedOrResizedWindowIsDrawnAgain) {
    for (SDL_WindowEventID what : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        const std::uint64_t before = backend->framesShown();
        // The pause comes before the event because a repaint is paced like a change: without it
        // the second round would be too soon after the first round's frame. The picture itself
        // stays the same throughout.
        SDL_Delay(40);
        pushWindowEvent(backend->window(), what);
        backend->present();
        EXPECT_EQ(backend->framesShown(), before + 1) << "window event " << int(what);
    }
}

TEST_F(OffscreenWindow, AltEnterTogglesFullScreen) {
    const auto fullScreen = [&] { return backend->fullScreen(); };
    ASSERT_FALSE(fullScreen());
    pushKey(SDLK_RETURN, KMOD_LALT);
    backend->present();
    EXPECT_TRUE(fullScreen());
    pushKey(SDLK_RETURN, KMOD_LALT, true);
    backend->present();
    EXPECT_TRUE(fullScreen()) << "the key held down repeats: no second toggle";
    pushKey(SDLK_RETURN, KMOD_RALT);
    backend->present();
    EXPECT_FALSE(fullScreen());
    EXPECT_EQ(readAll(), std::vector<std::string>{}) << "Alt+Enter types nothing";
}

// A typed key changes a cell or two: only their rectangle is converted and
// sent, not the whole window.
TEST_F(OffscreenWindow, OnlyWhatChangedIsSent) {
    // Sends a frame covering the whole picture first, so that the small change below is measured
    // against a window that is already up to date.
    screen.fillBox(0, 0, 639, 349, 1);
    SDL_Delay(40);
    backend->present();
    int width = 0, height = 0;
    SDL_GetWindowSize(backend->window(), &width, &height);
    const std::uint64_t before = backend->framesShown();
    screen.setTextColors(14, 1);
    screen.moveCursor(10, 20);
    screen.printText("AB");
    SDL_Delay(40);
    backend->present();
    ASSERT_EQ(backend->framesShown(), before + 1);
    EXPECT_GT(backend->pixelsSent(), 0u);
    // The limit is a fiftieth of the window, for example 653100 / 50 = 13062 pixels at 933 x 700.
    // It holds only if pixelsSent() counts the latest frame, as a running total would include the
    // full picture sent before.
    EXPECT_LT(backend->pixelsSent(), static_cast<std::uint64_t>(width) * height / 50)
        << "two cells of a " << width << " x " << height << " window";
}

TEST_F(OffscreenWindow, AFailureAlwaysWaitsForAKey) {
    EXPECT_TRUE(backend->failureWaitsForKey(false)) << "the window is the player's screen";
    EXPECT_TRUE(backend->failureWaitsForKey(true));
}

// Closing types the key the composer asked for once; a second close, or
// one when none is asked for, is Ctrl-Break.
TEST_F(OffscreenWindow, ClosingTypesTheCloseKeyOnce) {
    backend->setCloseKey(ext(64));
    pushWindowEvent(backend->window(), SDL_WINDOWEVENT_CLOSE);
    backend->present();
    EXPECT_FALSE(breakPending());
    EXPECT_EQ(readAll(), std::vector<std::string>{ext(64)});
    // The first key has been read by now, so it is the used-up request, and not a key still
    // waiting, that turns this close into a break.
    pushWindowEvent(backend->window(), SDL_WINDOWEVENT_CLOSE);
    backend->present();
    EXPECT_TRUE(breakPending());
}

TEST(WindowTitle, NamesWhatFailedAfterTheComposer) {
    // The program's own prefix and the line end are cut off, while colons inside the message stay.
    // If nothing is left, the dash is dropped too, as with the last note.
    const struct {
        const char* note;
        const char* want;
    } cases[] = {
        {"", "VREN message composer"},
        {"vrenmess: /d/VREN/CHARS.SET: No such file or directory: File not found\n",
         "VREN message composer - /d/VREN/CHARS.SET: No such file or directory: File not found"},
        {"a note of another kind\r\n", "VREN message composer - a note of another kind"},
        {"vrenmess: \n", "VREN message composer"},
    };
    for (const auto& c : cases) EXPECT_EQ(windowTitle(c.note), c.want) << c.note;
}

// The note reaches the title of an open window, and of one opened later.
TEST_F(OffscreenWindow, ANoteShowsInTheTitle) {
    EXPECT_STREQ(SDL_GetWindowTitle(backend->window()), "VREN message composer");
    backend->showNote("vrenmess: /d/GFX/COMPOSER.002: Bad file mode\n");
    // The title changes without a call to present() in between.
    EXPECT_STREQ(SDL_GetWindowTitle(backend->window()), "VREN message composer - /d/GFX/COMPOSER.002: Bad file mode");

    Screen blank;
    SdlBackend later(blank);
    // There is no window yet, so the backend must hold on to the note until present() opens one.
    later.showNote("vrenmess: X: Path not found\n");
    blank.enterGraphicsMode();
    later.present();
    ASSERT_NE(later.window(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(later.window()), "VREN message composer - X: Path not found");
}

TEST_F(OffscreenWindow, NoWindowBeforeTheFirstDrawing) {
    Screen blank;
    SdlBackend quiet(blank);
    quiet.present();
    EXPECT_EQ(quiet.window(), nullptr) << "a run that has not drawn shows nothing";
    // Entering graphics mode is enough to open the window at the next present(); no pixel has to
    // be drawn.
    blank.enterGraphicsMode();
    quiet.present();
    EXPECT_NE(quiet.window(), nullptr);
}

TEST_F(OffscreenWindow, AfterRestoreNoPollWaits) {
    backend->restore();
    EXPECT_EQ(backend->window(), nullptr);
    // Must remain harmless with the window gone, since callers may still present after a restore.
    backend->present();
    const auto start = Clock::now();
    EXPECT_EQ(backend->readKey(), "");
    // The second empty poll is the telling one: with a window open it would wait at least 200 ms.
    EXPECT_EQ(backend->readKey(), "");
    EXPECT_LT(elapsed_ms(start), 100);
}

}  // namespace
}  // namespace vren::sdl
