// The console as the terminal display (console_backend.h): the keys and the
// console's modes as one, the picture by terminal sequences or by cells.
#include "platform/backends/terminal/windows/console_backend.h"

#include <deque>
#include <utility>
#include <memory>
#include <string>

#include "platform/backends/terminal/terminal_backend.h"
#include "platform/backends/terminal/terminal_frame.h"
#include "platform/backends/terminal/text_marks.h"
#include "platform/keys/scan_keys.h"
#include "platform/run_end.h"

namespace vren::console {
namespace {

// Bounds one readKey() call, so its caller gets control back at least this often while no key
// comes.
constexpr DWORD kLongestWait_ms = 250;
constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l";  // the alternate screen, no cursor
// Undoes kEnter: plain colours, the cursor shown, then the main screen again.
constexpr std::string_view kLeave = "\x1b[0m\x1b[?25h\x1b[?1049l";

[[noreturn]] void cannotUse(const std::string& what) { throw BackendError("cannot draw in the console: " + what); }

// The two Ctrl keys count as one but the two Alt keys stay apart: Windows reports AltGr as right
// Alt together with left Ctrl.
pc::Modifiers modifiersOf(DWORD state) {
    return {.shift = (state & SHIFT_PRESSED) != 0,
            .ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0,
            .leftAlt = (state & LEFT_ALT_PRESSED) != 0,
            .rightAlt = (state & RIGHT_ALT_PRESSED) != 0,
            .numLock = (state & NUMLOCK_ON) != 0};
}

// Draws in one of two ways, fixed by the constructor: with own_ null it writes sequences to the
// console's buffer, otherwise cells to a buffer of its own. active_ is true from the end of the
// constructor until restore(); outside that time nothing is drawn or waited for.
class ConsoleBackend final : public Backend, public Keyboard {
public:
    ConsoleBackend(Screen& screen, Drawing drawing) : screen_(screen) {
        keepTextMarks(screen_);  // the frame writer shows text from them
        out_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
        in_ = ::GetStdHandle(STD_INPUT_HANDLE);
        // Fails for a handle redirected to a file or pipe. The modes read here are what restore()
        // puts back, so this comes before any change to them.
        if (!::GetConsoleMode(out_, &outMode_) || !::GetConsoleMode(in_, &inMode_)) cannotUse("no console");
        // A console that refuses sequence processing fails the SetConsoleMode call, and the
        // picture is then drawn in cells although sequences were asked for.
        const bool sequences = drawing == Drawing::sequences &&
            ::SetConsoleMode(out_, outMode_ | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN);
        if (sequences) {
            // Saved before the switch to UTF-8, which the sequence output needs. The cell way
            // writes UTF-16 and leaves the code page alone.
            outputCodePage_ = ::GetConsoleOutputCP();
            ::SetConsoleOutputCP(CP_UTF8);
            write(kEnter);
        } else {
            openOwnBuffer();
        }
        // Keys one by one, unechoed, Ctrl+C among them (Ctrl+Break stays the break).
        ::SetConsoleMode(in_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
        active_ = true;
    }
    ~ConsoleBackend() override { restore(); }
    ConsoleBackend(const ConsoleBackend&) = delete;
    ConsoleBackend& operator=(const ConsoleBackend&) = delete;

    Keyboard* deviceKeyboard() override { return this; }
    bool failureWaitsForKey(bool console) const override { return console; }

    // Draws only when the window size or the screen's revision differs from what was last shown,
    // so it is cheap to call often.
    void present() override {
        if (!active_) return;
        const HANDLE drawn = own_ ? own_ : out_;
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!::GetConsoleScreenBufferInfo(drawn, &info)) return;
        // The window's edges are inclusive: Left 0 and Right 119 make 120 columns.
        const TerminalSize size{info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
        if (size == shown_.size() && screen_.revision() == shownRevision_) return;
        TerminalFrame next = composeFrame(screen_, size);
        if (own_) {
            writeCells(next, info.srWindow);
        } else {
            write(frameUpdate(shown_, next, TerminalAbilities(ColourMode::ansi16, Characters::utf8, PictureChoice::blocks)));
        }
        // Replaced only after writing, because frameUpdate() needs the old frame beside the new
        // one.
        shown_ = std::move(next);
        shownRevision_ = screen_.revision();
    }

    // May be called more than once: the first call clears active_, and later ones, the
    // destructor's among them, return at once.
    void restore() override {
        if (!active_) return;
        active_ = false;
        if (own_) {
            ::SetConsoleActiveScreenBuffer(out_);
            ::CloseHandle(std::exchange(own_, nullptr));
        } else {
            // Has to go out before the old output mode returns, while the console still interprets
            // sequences.
            write(kLeave);
            ::SetConsoleOutputCP(outputCodePage_);
        }
        ::SetConsoleMode(out_, outMode_);
        ::SetConsoleMode(in_, inMode_);
    }


    std::string readKey() override {
        // Queued keys are given out before any new wait, and a pending break skips the wait. The
        // handle is also signalled by events that are no key press, such as a resize, so the
        // result may be empty before the time is up.
        if (keys_.empty() && active_ && !breakPending() && ::WaitForSingleObject(in_, kLongestWait_ms) == WAIT_OBJECT_0) {
            takeEvents();
        }
        if (keys_.empty()) return {};
        std::string key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }

private:
    // A screen buffer of the composer's own, shown in place of the one it
    // found (as the alternate screen is), of the console window's size, with
    // no cursor.
    void openOwnBuffer() {
        own_ = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           CONSOLE_TEXTMODE_BUFFER, nullptr);
        // Failure is INVALID_HANDLE_VALUE here, while own_ means "none" by null. The constructor
        // has changed no console mode by this point, so the exception leaves nothing to restore.
        if (own_ == INVALID_HANDLE_VALUE) {
            own_ = nullptr;
            cannotUse("no screen buffer of its own");
        }
        CONSOLE_SCREEN_BUFFER_INFO found{};
        // The buffer is cut to the window's size so that it has nothing to scroll. If the query
        // fails, it keeps its default size and plain_ stays 0x07.
        if (::GetConsoleScreenBufferInfo(out_, &found)) {
            plain_ = found.wAttributes;
            const SHORT columns = static_cast<SHORT>(found.srWindow.Right - found.srWindow.Left + 1);
            const SHORT rows = static_cast<SHORT>(found.srWindow.Bottom - found.srWindow.Top + 1);
            ::SetConsoleScreenBufferSize(own_, COORD{columns, rows});
        }
        // The size must be from 1 to 100 even for a hidden cursor, or the call fails.
        const CONSOLE_CURSOR_INFO hidden{1, FALSE};
        ::SetConsoleCursorInfo(own_, &hidden);
        ::SetConsoleActiveScreenBuffer(own_);
    }

    // The window is taken by value because WriteConsoleOutputW overwrites the rectangle with the
    // part it really wrote.
    void writeCells(const TerminalFrame& frame, SMALL_RECT window) {
        const std::vector<CHAR_INFO> cells = consoleCells(frame, plain_);
        const COORD size{static_cast<SHORT>(frame.size().columns), static_cast<SHORT>(frame.size().rows)};
        ::WriteConsoleOutputW(own_, cells.data(), size, COORD{0, 0}, &window);
    }

    void write(std::string_view bytes) {
        DWORD written = 0;
        // WriteFile may take only part of the bytes, so the rest is offered again. An error or a
        // write of nothing ends the loop and drops what is left.
        while (!bytes.empty() && ::WriteFile(out_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written > 0) {
            bytes.remove_prefix(written);
        }
    }

    // Call it only when input is waiting, since ReadConsoleInputW blocks on an empty queue. Events
    // beyond 32 stay in the console and end the next wait at once. Resize events are passed over
    // here, as present() measures the window itself.
    void takeEvents() {
        INPUT_RECORD events[32];
        DWORD count = 0;
        if (!::ReadConsoleInputW(in_, events, 32, &count)) return;
        for (DWORD i = 0; i < count; ++i) {
            if (events[i].EventType == KEY_EVENT && events[i].Event.KeyEvent.bKeyDown) keyDown(events[i].Event.KeyEvent);
        }
    }

    void keyDown(const KEY_EVENT_RECORD& key) {
        pc::Press press = pc::pressOf(key.wVirtualScanCode, (key.dwControlKeyState & ENHANCED_KEY) != 0,
                                      modifiersOf(key.dwControlKeyState));
        // One event can stand for several presses of a held key: a count of 3 queues the key three
        // times, and a count of 0 is taken as one.
        for (WORD n = 0; n < std::max<WORD>(key.wRepeatCount, 1); ++n) {
            switch (press.kind) {
            case pc::Press::Kind::text:
                // Text comes one UTF-16 unit at a time, and a unit that yields no key queues
                // nothing.
                if (auto typed = characters_.take(static_cast<char16_t>(key.uChar.UnicodeChar))) keys_.push_back(*typed);
                break;
            case pc::Press::Kind::key: keys_.push_back(press.code); break;
            // A break does not join the queue.
            case pc::Press::Kind::ctrlBreak: requestBreak(); break;
            case pc::Press::Kind::nothing: break;
            }
        }
    }

    // Held by reference, so the screen must outlive the backend.
    Screen& screen_;
    HANDLE own_ = nullptr;  // the composer's own screen buffer, when drawn in cells
    WORD plain_ = 0x07;     // the console's own colours, for cells outside the picture
    HANDLE out_ = INVALID_HANDLE_VALUE;
    HANDLE in_ = INVALID_HANDLE_VALUE;
    DWORD outMode_ = 0;
    DWORD inMode_ = 0;
    UINT outputCodePage_ = CP_UTF8;
    bool active_ = false;
    // What the console shows now, the base for the next frameUpdate().
    TerminalFrame shown_;
    std::uint64_t shownRevision_ = 0;
    // One takeEvents() can bring several keys, while readKey() hands out one per call.
    std::deque<std::string> keys_;
    pc::Utf16Keys characters_;
};

}  // namespace

// Gives the cells row by row from the top left, columns times rows of them, the layout
// WriteConsoleOutputW reads with the frame's size.
std::vector<CHAR_INFO> consoleCells(const TerminalFrame& frame, WORD plain) {
    std::vector<CHAR_INFO> cells;
    cells.reserve(static_cast<std::size_t>(frame.size().columns) * frame.size().rows);
    for (int row = 1; row <= frame.size().rows; ++row) {
        for (int column = 1; column <= frame.size().columns; ++column) {
            const TerminalCell& cell = frame.at(row, column);
            CHAR_INFO out{};
            // A CHAR_INFO holds one UTF-16 unit, so a character from 0x10000 up becomes a question
            // mark.
            out.Char.UnicodeChar = cell.ch == kLeftToPicture ? L' ' : cell.ch < 0x10000 ? static_cast<WCHAR>(cell.ch) : L'?';
            // A default colour is taken from `plain`, the foreground from its low four bits and
            // the background from the next four. With plain 0x1E they are 14 and 1, which the line
            // below joins to 14 | 16 = 0x1E again.
            const WORD foreground = cell.foreground == kTerminalDefaultColour ? (plain & 0x0F) : cell.foreground;
            const WORD background = cell.background == kTerminalDefaultColour ? (plain & 0xF0) >> 4 : cell.background;
            out.Attributes = static_cast<WORD>(foreground | background << 4);
            cells.push_back(out);
        }
    }
    return cells;
}

std::unique_ptr<Backend> makeConsoleBackend(Screen& screen, Drawing drawing) {
    return std::make_unique<ConsoleBackend>(screen, drawing);
}

}  // namespace vren::console

namespace vren {

// The console gives keys as events, not as escape sequences: nothing waits
// for a sequence's rest.
std::unique_ptr<Backend> makeTerminalBackend(Screen& screen, std::chrono::milliseconds) {
    // Asks for sequences, but the backend itself changes to cells where the console cannot process
    // them.
    return console::makeConsoleBackend(screen, console::Drawing::sequences);
}

}  // namespace vren
