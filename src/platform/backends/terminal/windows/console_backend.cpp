// The terminal display on Windows: page 0 drawn in the console (Windows
// Terminal, or the classic console) by the Linux terminal backend's frame
// writer, through the console's virtual terminal sequences and UTF-8, on
// the alternate screen; the keys from the console's key events, as the PC
// scan codes they carry (platform/keys/scan_keys.h). restore() gives the
// console back as it was found.
#include <windows.h>

#include <deque>
#include <memory>
#include <string>

#include "platform/backends/terminal/terminal_backend.h"
#include "platform/backends/terminal/terminal_frame.h"
#include "platform/backends/terminal/text_marks.h"
#include "platform/keys/scan_keys.h"
#include "platform/run_end.h"

namespace vren {
namespace {

constexpr DWORD kLongestWait_ms = 250;
constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l";  // the alternate screen, no cursor
constexpr std::string_view kLeave = "\x1b[0m\x1b[?25h\x1b[?1049l";

[[noreturn]] void cannotUse(const std::string& what) { throw BackendError("cannot draw in the console: " + what); }

pc::Modifiers modifiersOf(DWORD state) {
    return {.shift = (state & SHIFT_PRESSED) != 0,
            .ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0,
            .leftAlt = (state & LEFT_ALT_PRESSED) != 0,
            .rightAlt = (state & RIGHT_ALT_PRESSED) != 0,
            .numLock = (state & NUMLOCK_ON) != 0};
}

class ConsoleBackend final : public Backend, public Keyboard {
public:
    explicit ConsoleBackend(Screen& screen) : screen_(screen) {
        keepTextMarks(screen_);  // the frame writer shows text from them
        out_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
        in_ = ::GetStdHandle(STD_INPUT_HANDLE);
        if (!::GetConsoleMode(out_, &outMode_) || !::GetConsoleMode(in_, &inMode_)) cannotUse("no console");
        if (!::SetConsoleMode(out_, outMode_ | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN)) {
            cannotUse("it takes no terminal sequences");
        }
        // Keys one by one, unechoed, Ctrl+C among them (Ctrl+Break stays the break).
        ::SetConsoleMode(in_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
        outputCodePage_ = ::GetConsoleOutputCP();
        ::SetConsoleOutputCP(CP_UTF8);
        write(kEnter);
        active_ = true;
    }
    ~ConsoleBackend() override { restore(); }
    ConsoleBackend(const ConsoleBackend&) = delete;
    ConsoleBackend& operator=(const ConsoleBackend&) = delete;

    Keyboard* deviceKeyboard() override { return this; }
    bool failureWaitsForKey(bool console) const override { return console; }

    void present() override {
        if (!active_) return;
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!::GetConsoleScreenBufferInfo(out_, &info)) return;
        const TerminalSize size{info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
        if (size == shown_.size() && screen_.revision() == shownRevision_) return;
        TerminalFrame next = composeFrame(screen_, size);
        write(frameUpdate(shown_, next, TerminalAbilities(ColourMode::ansi16, Characters::utf8, PictureChoice::blocks)));
        shown_ = std::move(next);
        shownRevision_ = screen_.revision();
    }

    void restore() override {
        if (!active_) return;
        active_ = false;
        write(kLeave);
        ::SetConsoleOutputCP(outputCodePage_);
        ::SetConsoleMode(out_, outMode_);
        ::SetConsoleMode(in_, inMode_);
    }

    std::string readKey() override {
        if (keys_.empty() && active_ && !breakPending() && ::WaitForSingleObject(in_, kLongestWait_ms) == WAIT_OBJECT_0) {
            takeEvents();
        }
        if (keys_.empty()) return {};
        std::string key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }

private:
    void write(std::string_view bytes) {
        DWORD written = 0;
        while (!bytes.empty() && ::WriteFile(out_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written > 0) {
            bytes.remove_prefix(written);
        }
    }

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
        for (WORD n = 0; n < std::max<WORD>(key.wRepeatCount, 1); ++n) {
            switch (press.kind) {
            case pc::Press::Kind::text:
                if (auto typed = characters_.take(static_cast<char16_t>(key.uChar.UnicodeChar))) keys_.push_back(*typed);
                break;
            case pc::Press::Kind::key: keys_.push_back(press.code); break;
            case pc::Press::Kind::ctrlBreak: requestBreak(); break;
            case pc::Press::Kind::nothing: break;
            }
        }
    }

    Screen& screen_;
    HANDLE out_ = INVALID_HANDLE_VALUE;
    HANDLE in_ = INVALID_HANDLE_VALUE;
    DWORD outMode_ = 0;
    DWORD inMode_ = 0;
    UINT outputCodePage_ = CP_UTF8;
    bool active_ = false;
    TerminalFrame shown_;
    std::uint64_t shownRevision_ = 0;
    std::deque<std::string> keys_;
    pc::Utf16Keys characters_;
};

}  // namespace

std::unique_ptr<Backend> makeTerminalBackend(Screen& screen) { return std::make_unique<ConsoleBackend>(screen); }

}  // namespace vren
