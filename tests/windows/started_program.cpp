/*
 * Starts another program with a chosen command line and environment, and keeps its output and exit
 * status for a test to read. The constructor builds both blocks of text, sends output and errors
 * to two files in a folder of the run's own, and starts the process. finish() waits for the end
 * and stores the status; output() and errors() read the files afresh at each call. The destructor
 * ends a process that still runs, then deletes the folder.
 */
#include "started_program.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace vren::test {
namespace {

// Windows ignores case in environment names, so "Path" in a change replaces an inherited "PATH".
bool sameName(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

// The test's environment with `changes` over it, as CreateProcessW takes it.
std::wstring environmentBlock(const Environment& changes) {
    std::vector<std::wstring> entries;
    wchar_t* strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; entry && *entry; entry += std::wcslen(entry) + 1) {
        const std::wstring text = entry;
        // The search starts at 1 because Windows keeps entries such as "=C:=C:\dir", whose names
        // themselves begin with an equals sign.
        const std::wstring name = text.substr(0, text.find(L'=', 1));
        const bool changed = std::any_of(changes.begin(), changes.end(),
                                         [&](const auto& change) { return sameName(change.first, name); });
        if (!changed) entries.push_back(text);
    }
    if (strings) ::FreeEnvironmentStringsW(strings);
    for (const auto& [name, value] : changes) entries.push_back(name + L"=" + value);
    std::wstring block;
    // Each entry ends in a null and one more closes the block: a lone A=1 becomes A=1, null, null.
    for (const std::wstring& entry : entries) block += entry + L'\0';
    return block + L'\0';
}

// Quoted as the C runtime splits a command line.
std::wstring quoted(const std::wstring& argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t ch : argument) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only before a quote: there n of them become 2n + 1, the
        // last one for the quote itself. Before other characters they stay as they are.
        out.append(ch == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += ch;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

HANDLE inheritable(const std::filesystem::path& file, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string wholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::filesystem::path testProgramFolder() {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(self).parent_path();
}

std::string utf8(const std::wstring& text) { return std::filesystem::path(text).string(); }

std::wstring wide(const std::string& text) {
    // The u8string makes path read the bytes as UTF-8 and not in the narrow code page.
    return std::filesystem::path(std::u8string(text.begin(), text.end())).wstring();
}

StartedProgram::StartedProgram(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                               const Environment& environment) {
    std::random_device random;
    outputs_ = std::filesystem::temp_directory_path() / ("vren-run-" + std::to_string(random()));
    std::filesystem::create_directories(outputs_);
    std::wstring line = quoted(program.wstring());
    for (const std::wstring& argument : arguments) line += L" " + quoted(argument);
    std::wstring block = environmentBlock(environment);
    const HANDLE out = inheritable(outputs_ / "out.txt", GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = inheritable(outputs_ / "err.txt", GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE in = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets a buffer that can be changed.
    if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                         block.data(), nullptr, &startup, &process)) {
        ::CloseHandle(process.hThread);
        process_ = process.hProcess;
    }
    for (const HANDLE handle : {out, err, in}) ::CloseHandle(handle);
}

StartedProgram::~StartedProgram() {
    // The process must end first: its output files are opened without delete sharing, so Windows
    // would refuse to remove them.
    kill();
    std::error_code ec;
    std::filesystem::remove_all(outputs_, ec);
}

DWORD StartedProgram::finish() {
    if (!process_) return status_;
    ::WaitForSingleObject(process_, INFINITE);
    ::GetExitCodeProcess(process_, &status_);
    ::CloseHandle(process_);
    // A null handle marks the run as finished, so later calls return the stored status without
    // waiting.
    process_ = nullptr;
    return status_;
}

void StartedProgram::kill() {
    // Termination is only requested here; finish() waits until it is done.
    if (process_) ::TerminateProcess(process_, 1);
    finish();
}

std::string StartedProgram::output() const { return wholeFile(outputs_ / "out.txt"); }
std::string StartedProgram::errors() const { return wholeFile(outputs_ / "err.txt"); }

}  // namespace vren::test
