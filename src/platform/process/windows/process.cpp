// The process on Windows: the wide command line (GetCommandLineW, split as
// the C runtime splits it), the wide environment (GetEnvironmentVariableW)
// and the program's file (GetModuleFileNameW, of any length), each turned
// into UTF-8.
#include "platform/process/process.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <map>
#include <string_view>

namespace vren {
namespace {

std::string utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

std::wstring wide(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), length);
    return out;
}

}  // namespace

void settleMemoryAllocator() {}  // the C runtime's heap has no such settings

std::vector<std::string> commandArguments(int, char**) {
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; words && i < count; ++i) arguments.push_back(utf8(words[i]));
    if (words) ::LocalFree(words);
    return arguments;
}

const char* environmentValue(const char* name) {
    // Each name's value is kept, so the text handed out stays valid.
    static std::map<std::string, std::string> values;
    const std::wstring wideName = wide(name);
    const DWORD needed = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed == 0) return nullptr;  // not set
    std::wstring value(needed, L'\0');
    const DWORD got = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
    value.resize(got < needed ? got : 0);
    std::string& kept = values[name];
    kept = utf8(value);
    return kept.c_str();
}

std::filesystem::path programFile() {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got = ::GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (got == 0) return {};
        if (got < file.size()) {
            file.resize(got);
            return file;
        }
        file.resize(file.size() * 2);  // cut off: a longer buffer
    }
}

void writeStandardStream(bool toError, std::string_view text) {
    std::FILE* stream = toError ? stderr : stdout;
    std::fflush(stream);  // what the C runtime holds goes first
    const HANDLE handle = ::GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
        const std::wstring units = wide(text);
        DWORD written = 0;
        if (::WriteConsoleW(handle, units.data(), static_cast<DWORD>(units.size()), &written, nullptr)) return;
    }
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// Standard error reaches nobody when the process has no handle for it (a
// window program that was given neither a console nor a file or a pipe), or
// when its console is its own, made for it as it started from Explorer or a
// shortcut: that console closes with the process, before anyone can read it.
void tellWhereNoConsoleIs(const std::string& text) {
    const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
    const bool handle = errors != nullptr && errors != INVALID_HANDLE_VALUE && ::GetFileType(errors) != FILE_TYPE_UNKNOWN;
    DWORD mode = 0, processes[2] = {};
    const bool ownConsole = handle && ::GetConsoleMode(errors, &mode) && ::GetConsoleProcessList(processes, 2) == 1;
    if (handle && !ownConsole) return;
    ::MessageBoxW(nullptr, wide(text).c_str(), L"VREN message composer", MB_OK | MB_ICONWARNING);
}

HostHelp hostHelp() {
    return {"%LOCALAPPDATA%\\vrenmess\\\n(C:\\Users\\NAME\\AppData\\Local\\vrenmess\\)", "README.txt beside vrenmess.exe tells more.\n",
            "LOCALAPPDATA is not set", "set VREN_DRIVE={}\n  vrenmess.exe \\GFX\\"};
}

}  // namespace vren
