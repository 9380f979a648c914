// The console without terminal sequences (Windows 7 and 8.1): page 0 as the
// console's own cells, in a screen buffer of the composer's own that is
// shown while it runs and gives way to the one it found at the end.
#include <gtest/gtest.h>
#include <windows.h>

#include <utility>
#include <vector>

#include "platform/backends/terminal/windows/console_backend.h"

namespace vren::console {
namespace {

TEST(ConsoleCells, ThePcColoursAreTheConsolesAttributesAndTheRestItsOwn) {
    TerminalFrame frame(TerminalSize{3, 1});
    frame.at(1, 1) = {U'A', 14, 1};        // yellow on blue
    frame.at(1, 2) = {U'\u2580', 12, 0};   // the upper half block, light red over black
    frame.at(1, 3) = {U'\U0001F600', kTerminalDefaultColour, kTerminalDefaultColour};
    const std::vector<CHAR_INFO> cells = consoleCells(frame, 0x1F);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].Char.UnicodeChar, L'A');
    EXPECT_EQ(cells[0].Attributes, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_BLUE);
    EXPECT_EQ(cells[1].Char.UnicodeChar, L'\u2580');
    EXPECT_EQ(cells[1].Attributes, FOREGROUND_RED | FOREGROUND_INTENSITY);
    EXPECT_EQ(cells[2].Char.UnicodeChar, L'?') << "beyond one UTF-16 unit";
    EXPECT_EQ(cells[2].Attributes, 0x1F) << "the console's own colours";
}

// What the console shows now, in the cells of its window.
std::vector<CHAR_INFO> shownCells(TerminalSize& size) {
    const HANDLE shown = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(shown, &info);
    SMALL_RECT window = info.srWindow;
    size = {window.Right - window.Left + 1, window.Bottom - window.Top + 1};
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(size.columns) * size.rows);
    ::ReadConsoleOutputW(shown, cells.data(), COORD{static_cast<SHORT>(size.columns), static_cast<SHORT>(size.rows)},
                         COORD{0, 0}, &window);
    ::CloseHandle(shown);
    return cells;
}

// A console of the test's own for the backend, while the test's output
// goes on where it went.
class OwnConsole {
public:
    OwnConsole() {
        ::FreeConsole();
        made_ = ::AllocConsole() != 0;
        if (!made_) return;
        const auto open = [](const wchar_t* name) {
            return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        };
        ::SetStdHandle(STD_OUTPUT_HANDLE, open(L"CONOUT$"));
        ::SetStdHandle(STD_INPUT_HANDLE, open(L"CONIN$"));
        // Wine without a display makes a console that has no screen buffer.
        CONSOLE_SCREEN_BUFFER_INFO info{};
        made_ = ::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info) != 0;
    }
    // The console stays for the rest of the test program (wine's console
    // window does not go quietly).
    ~OwnConsole() {
        for (const auto& [which, handle] : saved_) ::SetStdHandle(which, handle);
    }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;
    bool made() const { return made_; }

private:
    std::pair<DWORD, HANDLE> saved_[3] = {{STD_INPUT_HANDLE, ::GetStdHandle(STD_INPUT_HANDLE)},
                                          {STD_OUTPUT_HANDLE, ::GetStdHandle(STD_OUTPUT_HANDLE)},
                                          {STD_ERROR_HANDLE, ::GetStdHandle(STD_ERROR_HANDLE)}};
    bool made_ = false;
};

TEST(ConsoleCells, ThePictureIsDrawnInCellsOfItsOwnBufferAndTheConsoleGivenBack) {
    const OwnConsole console;
    if (!console.made()) GTEST_SKIP() << "no console with a screen buffer here";
    TerminalSize before{};
    const std::vector<CHAR_INFO> found = shownCells(before);
    Screen screen;
    const auto backend = makeConsoleBackend(screen, Drawing::cells);  // it marks the text printed from now on
    screen.enterGraphicsMode();
    screen.fillBox(0, 0, 639, 349, 1);
    screen.setTextColors(14, 0);
    screen.moveCursor(3, 5);
    screen.printText("Hit any key to return to system");
    backend->present();
    TerminalSize size{};
    const std::vector<CHAR_INFO> shown = shownCells(size);
    CONSOLE_SCREEN_BUFFER_INFO own{};
    ::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &own);
    const std::vector<CHAR_INFO> want = consoleCells(composeFrame(screen, size), own.wAttributes);
    ASSERT_EQ(shown.size(), want.size());
    int differing = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        differing += shown[i].Char.UnicodeChar != want[i].Char.UnicodeChar || shown[i].Attributes != want[i].Attributes;
    }
    EXPECT_EQ(differing, 0) << "of " << want.size() << " cells";
    bool textShown = false;
    for (const CHAR_INFO& cell : shown) textShown = textShown || (cell.Char.UnicodeChar == L'H' && cell.Attributes == 0x0E);
    EXPECT_TRUE(textShown) << "the text in yellow on black";
    backend->restore();
    TerminalSize after{};
    const std::vector<CHAR_INFO> back = shownCells(after);
    EXPECT_EQ(after, before);
    int changed = 0;
    for (std::size_t i = 0; i < back.size() && i < found.size(); ++i) {
        changed += back[i].Char.UnicodeChar != found[i].Char.UnicodeChar || back[i].Attributes != found[i].Attributes;
    }
    EXPECT_EQ(changed, 0) << "the console as it was found";
}

}  // namespace
}  // namespace vren::console
