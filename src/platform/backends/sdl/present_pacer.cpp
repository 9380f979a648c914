/*
 * Decides from page revisions and millisecond times whether a frame is owed; presented() restarts
 * the interval that due() and waitLimit_ms() measure.
 */
#include "platform/backends/sdl/present_pacer.h"

namespace vren::sdl {

bool PresentPacer::due(std::uint64_t revision, std::uint64_t now_ms) const {
    return waiting(revision) && (!shown_ || now_ms >= shownAt_ms_ + refresh_ms_);
}

void PresentPacer::presented(std::uint64_t revision, std::uint64_t now_ms) {
    shown_ = true;
    repaint_ = false;
    shownRevision_ = revision;
    shownAt_ms_ = now_ms;
}

std::optional<std::uint64_t> PresentPacer::waitLimit_ms(std::uint64_t revision, std::uint64_t now_ms) const {
    if (!waiting(revision)) return std::nullopt;
    if (due(revision, now_ms)) return 0;
    // Above zero, since due() was false: shown at 100, refresh 17, now 105 gives 12.
    return shownAt_ms_ + refresh_ms_ - now_ms;
}

}  // namespace vren::sdl
