// A backend shows page 0 of the screen and supplies the keys. The bundle
// (assembled_platform.h) has it present before every poll of the keys, so
// the logic never presents. Each backend has its maker in its own folder;
// the program makes one through makeBackend() (backends/backend_maker.h).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/keys/keyboard.h"
#include "platform/picture/screen.h"
#include "platform/settings.h"

namespace vren {

class Backend {
public:
    virtual ~Backend() = default;
    // The keys of the real device (nullptr for headless): a key script hands
    // over to it when it has run out.
    virtual Keyboard* deviceKeyboard() = 0;
    // Shows page 0 now if it changed since the last present.
    virtual void present() = 0;
    // Gives back the display the program found.
    virtual void restore() = 0;
    // Whether a failure waits for a key before the run ends, when the
    // standard streams are (`console` true) or are not a terminal.
    virtual bool failureWaitsForKey(bool console) const = 0;
    // Whether the failure's key prompt is for the display alone: standard
    // output is held until the display is given back, when nothing waits.
    virtual bool promptOnDisplayOnly() const { return false; }
    // A line for the player that the picture has no room for (which file
    // failed, and why), as written to standard error: a window shows it in
    // its title bar while the failure waits; the other backends leave it to
    // standard error.
    virtual void showNote(std::string_view) {}
    // A wait for a key returns by `deadline` at the latest (where the run
    // ends when no key has come); a backend whose waits are short anyway
    // need not look at it.
    virtual void endWaitsBy(std::chrono::steady_clock::time_point deadline) { static_cast<void>(deadline); }
};

// A window's title: the composer's name, then the note (a standard-error
// line, without the program's name it starts with) when there is one.
inline std::string windowTitleWith(std::string_view note) {
    constexpr std::string_view kTitle = "VREN message composer";
    constexpr std::string_view kProgram = "vrenmess: ";
    if (note.starts_with(kProgram)) note.remove_prefix(kProgram.size());
    while (!note.empty() && (note.back() == '\n' || note.back() == '\r')) note.remove_suffix(1);
    if (note.empty()) return std::string(kTitle);
    return std::string(kTitle) + " - " + std::string(note);
}

struct BackendError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace vren
