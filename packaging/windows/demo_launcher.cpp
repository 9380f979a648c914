// The zip's start for a Windows user, built twice: "Start vrenmess demo"
// (a reply) and "Start new-game demo" (VREN_DEMO_NEW_GAME). A double-click
// copies the zip's sample drive, once, into the user's own folder
// (%LOCALAPPDATA%\vrenmess\demo, or newgame-demo), and opens the composer's
// window program on that copy, so a run never writes into the unzipped
// folder and the message written last stays to be looked at. The new-game
// demo lays the new-game hand-over record in its copy at every start (a run
// writes the set-up game back into it); the players added stay.
//
// It waits for the composer and ends with its status. What goes wrong
// before the composer starts is said in a message box: a window program has
// no console to say it in.
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

#ifdef VREN_DEMO_NEW_GAME
constexpr const wchar_t* kCopyName = L"newgame-demo";
#else
constexpr const wchar_t* kCopyName = L"demo";
#endif

int refuse(const std::wstring& what) {
    ::MessageBoxW(nullptr, what.c_str(), L"VREN message composer", MB_OK | MB_ICONWARNING);
    return 1;
}

fs::path programFolder() {
    std::wstring file(32768, L'\0');
    const DWORD got = ::GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
    file.resize(got);
    return fs::path(file).parent_path();
}

// %LOCALAPPDATA%, where Windows keeps a user's own files of a program.
fs::path userFolder() {
    std::wstring value(32768, L'\0');
    const DWORD got = ::GetEnvironmentVariableW(L"LOCALAPPDATA", value.data(), static_cast<DWORD>(value.size()));
    value.resize(got < value.size() ? got : 0);
    return value;
}

// The copy, made whole beside its place and then renamed into it, so a copy
// cut off half-way is never taken for a made one.
std::error_code makeCopy(const fs::path& sample, const fs::path& copy) {
    std::error_code ec;
    if (fs::is_directory(copy, ec)) return {};
    const fs::path part = copy.parent_path() / (copy.filename().wstring() + L".part");
    fs::remove_all(part, ec);
    fs::create_directories(part, ec);
    if (!ec) fs::copy(sample, part, fs::copy_options::recursive, ec);
    if (!ec) fs::rename(part, copy, ec);
    return ec;
}

// Runs the window program on the copy; its exit status.
int runComposer(const fs::path& program, const fs::path& copy) {
    ::SetEnvironmentVariableW(L"VREN_DRIVE", copy.c_str());
    std::wstring line = L"\"" + program.wstring() + L"\" \\GFX\\";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, copy.c_str(), &startup,
                          &process)) {
        return refuse(L"The composer does not start: " + program.wstring() + L" (error " +
                      std::to_wstring(::GetLastError()) + L").");
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

}  // namespace

int main() {
    const fs::path here = programFolder();
    const fs::path sample = here / L"sample-drive";
    std::error_code ec;
    if (!fs::is_directory(sample, ec)) {
        return refuse(L"There is no sample drive in " + here.wstring() + L": unpack the whole zip, then start again.");
    }
    const fs::path base = userFolder();
    if (base.empty() || !base.is_absolute()) return refuse(L"LOCALAPPDATA is not set: there is no folder of your own to copy the demo into.");
    const fs::path copy = base / L"vrenmess" / kCopyName;
    fs::create_directories(copy.parent_path(), ec);
    if (const std::error_code copied = makeCopy(sample, copy)) {
        return refuse(L"The sample drive cannot be copied to " + copy.wstring() + L".");
    }
#ifdef VREN_DEMO_NEW_GAME
    fs::copy_file(here / L"scenarios" / L"newgame" / L"VREN-IN.DAT", copy / L"VREN" / L"VREN-IN.DAT",
                  fs::copy_options::overwrite_existing, ec);
    if (ec) return refuse(L"The new-game record cannot be laid in " + copy.wstring() + L".");
#endif
    return runComposer(here / L"vrenmessw.exe", copy);
}
