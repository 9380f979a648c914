// When the window shows page 0 again: when the page changed since the last
// frame, or the window needs repainting (exposed, resized), and never twice
// within one display refresh. A change that comes too soon waits for the
// next refresh; the keyboard's wait ends in time to show it.
#pragma once

#include <cstdint>
#include <optional>

namespace vren::sdl {

class PresentPacer {
public:
    explicit PresentPacer(std::uint64_t refresh_ms) : refresh_ms_(refresh_ms) {}

    // The window lost its picture: show it again even if page 0 is the same.
    void needRepaint() { repaint_ = true; }
    bool repaintNeeded() const { return repaint_; }

    // A frame is to be shown at `now_ms` of a page at `revision`.
    bool due(std::uint64_t revision, std::uint64_t now_ms) const;
    void presented(std::uint64_t revision, std::uint64_t now_ms);

    // How long a wait may last before a waiting frame is due; nullopt when
    // no frame waits.
    std::optional<std::uint64_t> waitLimit_ms(std::uint64_t revision, std::uint64_t now_ms) const;

private:
    bool waiting(std::uint64_t revision) const { return repaint_ || !shown_ || revision != shownRevision_; }

    std::uint64_t refresh_ms_;
    bool shown_ = false;
    bool repaint_ = false;
    std::uint64_t shownRevision_ = 0;
    std::uint64_t shownAt_ms_ = 0;
};

}  // namespace vren::sdl
