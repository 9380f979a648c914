#include "platform/settings.h"

#include <cerrno>
#include <charconv>
#include <cstdint>

#include "platform/files/files.h"
#include "platform/files/host_calls.h"

namespace vren {
namespace {

std::string value(const std::function<const char*(const char*)>& getenv, const char* name) {
    const char* v = getenv(name);
    return v ? v : "";
}

DisplayKind readDisplay(const std::string& text) {
    if (text.empty()) return DisplayKind::automatic;
    if (text == "sdl") return DisplayKind::sdl;
    if (text == "terminal") return DisplayKind::terminal;
    if (text == "headless") return DisplayKind::headless;
    throw SettingsError("VREN_DISPLAY must be sdl, terminal or headless, not \"" + text + "\"");
}

// A key script is a regular file of at most this size: a device that never
// ends (/dev/zero), a pipe nobody writes or a folder is refused before a
// byte is read, and so is a file that would fill the memory.
constexpr std::uintmax_t kLargestKeyScriptBytes = 64u << 20;

// Opened without blocking (a pipe nobody writes would wait), then looked at
// through the open file, so what is read is what was looked at.
std::string keyScriptText(const std::string& name) {
    const auto cannotRead = [&] { return SettingsError("VREN_KEYS: cannot read " + name); };
    host::Handle file;
    if (const int error = host::openForReading(hostPath(name), file)) {
        if (error == ENOENT || error == ENOTDIR) throw SettingsError("VREN_KEYS: cannot read " + name + ": no such file");
        throw cannotRead();
    }
    host::FileStatus st;
    if (host::status(file, st) != 0) throw cannotRead();
    if (st.kind != host::FileKind::regular) {
        throw SettingsError("VREN_KEYS: " + name + " is not a regular file (a folder, a pipe or a device)");
    }
    if (st.size > kLargestKeyScriptBytes) throw SettingsError("VREN_KEYS: " + name + " is larger than 64 MiB");
    std::string text(static_cast<std::size_t>(st.size), '\0');
    std::size_t got = 0;
    if (host::readAt(file, text, 0, got) != 0) throw cannotRead();
    text.resize(got);
    return text;
}

// Minutes, whole or with a decimal fraction ("0.5"), up to 10 days; 0 is
// no limit.
std::optional<std::chrono::milliseconds> readIdleLimit(const std::string& text) {
    if (text.empty()) return std::nullopt;
    constexpr double kLongestMinutes = 14400;
    double minutes = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), minutes, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size() || !(minutes >= 0 && minutes <= kLongestMinutes)) {
        throw SettingsError("VREN_IDLE must be a number of minutes, not \"" + text + "\"");
    }
    const auto limit = std::chrono::milliseconds(static_cast<long long>(minutes * 60'000));
    if (limit.count() == 0) return std::nullopt;
    return limit;
}

KeyScript readKeyScript(const std::string& file) {
    const std::string text = keyScriptText(file);
    try {
        return parseKeyScript(text);
    } catch (const KeyScriptError& e) {
        throw SettingsError("VREN_KEYS: " + file + ": " + e.what());
    }
}

}  // namespace

// A relative XDG_STATE_HOME is to be ignored, as the base directory
// convention says: it would put the drafts wherever the run was started.
// XDG_STATE_HOME itself may be made, as the convention asks, but not the
// folders above it; a home is never made.
DraftPlace draftPlace(const std::function<const char*(const char*)>& getenv) {
#if defined(_WIN32)
    const std::filesystem::path state = hostPath(value(getenv, "LOCALAPPDATA"));
    if (state.is_absolute()) return {state / "vrenmess", state};
    return {};
#else
    const std::filesystem::path state = hostPath(value(getenv, "XDG_STATE_HOME"));
    if (state.is_absolute()) return {state / "vrenmess", state.parent_path()};
    const std::filesystem::path home = hostPath(value(getenv, "HOME"));
    if (home.is_absolute()) return {home / ".local" / "state" / "vrenmess", home};
    return {};
#endif
}

namespace {

bool readDraftsSetting(const std::string& text, bool keysFromScript) {
    if (text.empty()) return !keysFromScript;
    if (text == "on") return true;
    if (text == "off") return false;
    throw SettingsError("VREN_DRAFTS must be on or off, not \"" + text + "\"");
}

}  // namespace

Settings readSettings(const std::function<const char*(const char*)>& getenv) {
    Settings s;
    if (const std::string drive = value(getenv, "VREN_DRIVE"); !drive.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(hostPath(drive), ec)) {
            throw SettingsError("VREN_DRIVE: " + drive + " is not a directory");
        }
        s.drive = hostPath(drive);
        s.driveGiven = true;
    } else {
        // As on DOS, the root of the current drive: "/" here, "C:\" on Windows.
        std::error_code ec;
        const auto root = std::filesystem::current_path(ec).root_path();
        if (!ec && !root.empty()) s.drive = root;
    }
    s.display = readDisplay(value(getenv, "VREN_DISPLAY"));
    if (const std::string keys = value(getenv, "VREN_KEYS"); !keys.empty()) s.keyScript = readKeyScript(keys);
    s.screenshot = value(getenv, "VREN_SCREENSHOT");
    if (const std::string wrap = value(getenv, "VREN_WRAP"); !wrap.empty()) {
        if (wrap != "on" && wrap != "off") throw SettingsError("VREN_WRAP must be on or off, not \"" + wrap + "\"");
        s.wordWrap = wrap == "on";
    }
    if (const std::string clock = value(getenv, "VREN_CLOCK"); !clock.empty()) {
        s.clock = parseClockSetting(clock);
        if (!s.clock) throw SettingsError("VREN_CLOCK must be YYYY-MM-DDTHH:MM:SS, not \"" + clock + "\"");
    }
    s.drafts = draftPlace(getenv);
    s.keepDrafts = readDraftsSetting(value(getenv, "VREN_DRAFTS"), s.keyScript.has_value());
    s.idleLimit = readIdleLimit(value(getenv, "VREN_IDLE"));
    return s;
}

}  // namespace vren
