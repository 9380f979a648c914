/*
 * Ends a run early by exception. A failure throws at once, while a break or an outside end is only
 * latched in an atomic and thrown when the running code next calls checkBreak or checkOutsideEnd.
 * Throwing uses up a break, but an outside end stays latched and is thrown again at each check
 * until clearBreak.
 */
#include "platform/run_end.h"

#include <atomic>

namespace vren {
namespace {

std::atomic<bool> breakLatched{false};
// 0 none, else 1 + the OutsideEnd.
std::atomic<int> outsideLatched{0};
std::atomic<void (*)()> outsideEndWake{nullptr};
// A handler that interrupted the holder of a hidden lock would wait forever.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "latched from signal handlers");

}  // namespace

void failureStop(std::string text, FailingOperation where) {
    throw FailureStop{std::move(text), std::string(failureAddress(where))};
}

void failureStop(std::string text, std::string detail, FailingOperation where) {
    throw FailureStop{std::move(text), std::string(failureAddress(where)), std::move(detail)};
}

void requestBreak() { breakLatched.store(true); }
bool breakPending() { return breakLatched.load() || outsideLatched.load() != 0; }
void clearBreak() {
    breakLatched.store(false);
    outsideLatched.store(0);
}

void checkBreak() {
    // With both pending, this throws first and the break stays latched.
    checkOutsideEnd();
    if (breakLatched.exchange(false)) throw BreakRequested{};
}

void requestOutsideEnd(OutsideEnd cause) {
    int none = 0;
    // Succeeds only from 0, so the first cause stays: terminated after hangUp still reads as
    // hangUp.
    outsideLatched.compare_exchange_strong(none, 1 + static_cast<int>(cause));
    // Runs after the latch is set, so woken code finds the cause, and also for repeated requests.
    if (const auto wake = outsideEndWake.load()) wake();
}

void setOutsideEndWake(void (*wake)()) { outsideEndWake.store(wake); }

std::optional<OutsideEnd> pendingOutsideEnd() {
    const int latched = outsideLatched.load();
    if (latched == 0) return std::nullopt;
    return static_cast<OutsideEnd>(latched - 1);
}

void checkOutsideEnd() {
    if (const auto cause = pendingOutsideEnd()) throw EndedFromOutside{*cause};
}

int outsideEndStatus(OutsideEnd cause) {
    constexpr int kSignalStatus = 128;
    // The shell's 128 plus signal number: 143 for terminated, 129 for every other cause, idle
    // included.
    return kSignalStatus + (cause == OutsideEnd::terminated ? 15 : 1);
}

const char* outsideEndWords(OutsideEnd cause) {
    switch (cause) {
    case OutsideEnd::hangUp: return "hang-up";
    case OutsideEnd::terminated: return "terminated";
    case OutsideEnd::windowDestroyed: return "window destroyed";
    case OutsideEnd::idle: return "no key for too long (VREN_IDLE)";
    }
    return "ended";
}

std::string outsideEndLine(OutsideEnd cause, const std::string& draftFile) {
    std::string line = std::string("vrenmess: ") + outsideEndWords(cause);
    if (!draftFile.empty()) line += ": the unsent message is kept in " + draftFile;
    return line + "\n";
}

}  // namespace vren
