// The host settings of a run, from the environment (never the command line).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keys/key_script.h"

namespace vren {

enum class DisplayKind { automatic, sdl, terminal, headless };

// How long the terminal waits for the rest of an escape sequence, unless
// ESCDELAY says otherwise, and the longest ESCDELAY taken.
constexpr std::chrono::milliseconds kDefaultEscapeWait{500};
constexpr std::chrono::milliseconds kLongestEscapeWait{5000};

// Where drafts of unsent messages are kept: vrenmess/ in XDG_STATE_HOME (on
// Windows LOCALAPPDATA), else in ~/.local/state; empty when neither that nor
// a home is known. `base` is the folder that must exist already: the
// composer makes the folders below it, never it or one above.
struct DraftPlace {
    std::filesystem::path folder;
    std::filesystem::path base;
};

struct Settings {
    std::filesystem::path drive = "/";
    bool driveGiven = false;  // VREN_DRIVE was set
    DisplayKind display = DisplayKind::automatic;
    std::optional<KeyScript> keyScript;
    std::string screenshot;  // empty: none
    std::optional<LocalTime> clock;
    // Where drafts of unsent messages are kept (draftPlace).
    DraftPlace drafts;
    // VREN_DRAFTS: whether this run keeps and offers drafts; by default a
    // person's runs do and a key script's do not, so that a script gives the
    // same bytes however the last run ended.
    bool keepDrafts = true;
    bool wordWrap = false;  // VREN_WRAP=on
    // VREN_IDLE: how long a run may wait for a key before it ends as a
    // hang-up does (a door's caller who walked away); none: for ever.
    std::optional<std::chrono::milliseconds> idleLimit;
    // ESCDELAY, in milliseconds as curses programs read it; one that is no
    // number of milliseconds leaves the default, as curses does, and a
    // longer one than kLongestEscapeWait is taken as that.
    std::chrono::milliseconds escapeWait = kDefaultEscapeWait;
};

struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads VREN_DRIVE, VREN_DISPLAY, VREN_KEYS, VREN_SCREENSHOT, VREN_CLOCK,
// VREN_DRAFTS, VREN_WRAP, VREN_IDLE, ESCDELAY and the draft folder's place through
// `getenv`; a setting that cannot be used throws SettingsError with a
// one-line reason.
Settings readSettings(const std::function<const char*(const char*)>& getenv);
// The draft folder's place alone, as readSettings finds it.
DraftPlace draftPlace(const std::function<const char*(const char*)>& getenv);

}  // namespace vren
