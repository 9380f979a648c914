// The bridge's waits on Windows: a change notification on the folder and an
// event that Ctrl-C, Ctrl-Break or closing the console sets, waited for
// together; the composer is a child process started with CreateProcessW
// (no shell), its argument quoted as CommandLineToArgvW takes it apart. The
// command tail comes from DOS in the PC character set and reaches the
// composer in Unicode, as every other Windows command line does.
#include "platform/bridge/bridge_host.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace vren {
namespace {

HANDLE interruptEvent = nullptr;

BOOL WINAPI onConsoleEvent(DWORD) {
    SetEvent(interruptEvent);
    return TRUE;
}

// One argument as CommandLineToArgvW and the C runtime read it back:
// in quotes, backslashes doubled before a quote and at the end.
std::wstring quoted(const std::wstring& argument) {
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t ch : argument) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(ch == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += ch;
    }
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

// PC characters (code page 437) in UTF-16.
std::wstring fromPcCharacters(const std::string& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(437, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(437, 0, text.data(), size, out.data(), length);
    return out;
}

std::wstring ownProgram() {
    std::wstring name(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) return name.substr(0, length);
        name.resize(name.size() * 2);
    }
}

struct WindowSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK findWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || !IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return TRUE;
    search->found = window;
    return FALSE;
}

// The exchange file opened once with `access`, the link itself rather
// than what it points at, and kept only when it is a plain file.
HANDLE openExchange(const std::filesystem::path& file, DWORD access, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE handle = CreateFileW(file.wstring().c_str(), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return handle;
    const DWORD notPlain = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & notPlain) != 0) {
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

std::uint64_t fileTimeValue(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::chrono::milliseconds ageOf(const BY_HANDLE_FILE_INFORMATION& info) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t written = fileTimeValue(info.ftLastWriteTime);
    const std::uint64_t current = fileTimeValue(now);
    return std::chrono::milliseconds(current > written ? (current - written) / 10000 : 0);  // 100 ns units
}

// A machine-wide name for the folder's real place, so a second bridge on
// it, under any name, finds the first one's mutex. Nothing is put on the
// drive. Names of the Windows file system are alike without regard to case.
std::wstring claimName(const std::filesystem::path& folder) {
    std::error_code ec;
    std::wstring real = std::filesystem::canonical(folder, ec).wstring();
    if (ec) real = folder.wstring();
    CharLowerBuffW(real.data(), static_cast<DWORD>(real.size()));
    return L"Global\\vrenmess-bridge-" + std::to_wstring(std::hash<std::wstring>{}(real));
}

}  // namespace

std::optional<ExchangeFile> readExchangeFile(const std::filesystem::path& file, std::size_t limit_bytes) {
    BY_HANDLE_FILE_INFORMATION info{};
    const HANDLE handle = openExchange(file, GENERIC_READ, info);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    ExchangeFile read;
    read.age = ageOf(info);
    read.bytes.resize(limit_bytes + 1);
    std::size_t got = 0;
    bool failed = false;
    while (got < read.bytes.size()) {
        DWORD part = 0;
        if (!ReadFile(handle, read.bytes.data() + got, static_cast<DWORD>(read.bytes.size() - got), &part, nullptr)) {
            failed = true;
            break;
        }
        if (part == 0) break;
        got += part;
    }
    CloseHandle(handle);
    if (failed) return std::nullopt;
    read.bytes.resize(got);
    return read;
}

bool rewriteInPlace(const std::filesystem::path& file, std::size_t file_bytes, std::size_t offset,
                    std::string_view bytes) {
    BY_HANDLE_FILE_INFORMATION info{};
    const HANDLE handle = openExchange(file, GENERIC_WRITE, info);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    bool written = size == file_bytes && offset + bytes.size() <= file_bytes;
    if (written) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        DWORD done = 0;
        written = WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &done, &at) &&
                  done == bytes.size();
    }
    CloseHandle(handle);
    return written;
}

struct BridgeHost::System {
    HANDLE claim = nullptr;  // the folder's mutex
    bool alone = true;
    HANDLE change = INVALID_HANDLE_VALUE;
    PROCESS_INFORMATION child{};
};

BridgeHost::BridgeHost(const std::filesystem::path& folder) : system_(std::make_unique<System>()) {
    if (interruptEvent == nullptr) interruptEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    system_->claim = CreateMutexW(nullptr, FALSE, claimName(folder).c_str());
    system_->alone = system_->claim == nullptr || GetLastError() != ERROR_ALREADY_EXISTS;
    system_->change = FindFirstChangeNotificationW(
        folder.wstring().c_str(), FALSE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
}

BridgeHost::~BridgeHost() {
    if (system_->change != INVALID_HANDLE_VALUE) FindCloseChangeNotification(system_->change);
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    if (system_->claim != nullptr) CloseHandle(system_->claim);
}

bool BridgeHost::servesAlone() const { return system_->alone; }

bool BridgeHost::announced() const { return system_->change != INVALID_HANDLE_VALUE; }

bool BridgeHost::interrupted() const { return WaitForSingleObject(interruptEvent, 0) == WAIT_OBJECT_0; }

void BridgeHost::wait(std::optional<std::chrono::milliseconds> timeout) {
    if (interrupted()) return;
    std::vector<HANDLE> handles{interruptEvent};
    if (announced()) handles.push_back(system_->change);
    const DWORD limit = timeout ? static_cast<DWORD>(timeout->count()) : INFINITE;
    const DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, limit);
    if (woken == WAIT_OBJECT_0 + 1) FindNextChangeNotification(system_->change);
}

std::string BridgeHost::startComposer(const ComposerCall& call) {
    const std::wstring program = ownProgram();
    if (program.empty()) return "cannot find this program's own file";
    // The child inherits the environment: the drive is the bridge's for good.
    SetEnvironmentVariableW(L"VREN_DRIVE", call.drive.wstring().c_str());
    std::wstring commandLine = quoted(program) + L" " + quoted(fromPcCharacters(call.argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const std::wstring folder = call.folder.wstring();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &system_->child)) {
        return "CreateProcess failed with error " + std::to_string(GetLastError());
    }
    CloseHandle(system_->child.hThread);
    return {};
}

std::optional<int> BridgeHost::waitForComposer(std::chrono::milliseconds timeout) {
    if (WaitForSingleObject(system_->child.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_TIMEOUT) {
        return std::nullopt;
    }
    DWORD status = 255;
    if (!GetExitCodeProcess(system_->child.hProcess, &status)) status = 255;
    CloseHandle(system_->child.hProcess);
    system_->child = {};
    return static_cast<int>(status & 0xFF);
}

// Windows lets only the program in front hand the focus on, so the bridge
// borrows the input of the window in front (the emulator's) to pass it on.
bool BridgeHost::bringComposerToFront() {
    if (system_->child.hProcess == nullptr) return true;
    WindowSearch search{system_->child.dwProcessId, nullptr};
    EnumWindows(findWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return false;
    const DWORD front = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    const DWORD own = GetCurrentThreadId();
    const bool attached = front != 0 && front != own && AttachThreadInput(own, front, TRUE);
    SetForegroundWindow(search.found);
    BringWindowToTop(search.found);
    SetFocus(search.found);
    if (attached) AttachThreadInput(own, front, FALSE);
    return true;
}

}  // namespace vren
