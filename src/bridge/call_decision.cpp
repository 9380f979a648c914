/*
 * Settles each look at the exchange file by the first test that matches and changes nothing
 * itself; the caller keeps the memory up to date. The id callLeftAtStart returns is the one
 * decideCall later passes over.
 */
#include "bridge/call_decision.h"

namespace vren::bridge {

Decision decideCall(const ExchangeRead& read, std::string_view bytes, std::chrono::milliseconds age,
                    const BridgeMemory& memory) {
    // Comes before the refusal test: a damaged call already answered "refused" still carries its
    // refusal text and would be refused again.
    if (read.answered == AnswerState::done || read.answered == AnswerState::refused) return {};
    if (!read.refusal.empty()) {
        if (read.wrongSize && age < kSettleTime) return {Step::lookAgainSoon, {}};
        if (bytes == memory.lastRefused) return {};
        return {Step::refuse, read.refusal};
    }
    if (read.answered == AnswerState::busy) {
        // A "busy" mark with another id is not in this bridge's memory, so it is left.
        return read.id == memory.busyId ? Decision{Step::take, {}} : Decision{};
    }
    // Taken by a bridge that is gone: its caller stops waiting by itself.
    if (read.answered == AnswerState::taken) return {};
    // With no old call remembered, idAtStart is empty and never equals the id read here.
    if (read.id == memory.idAtStart) return {};
    return {Step::take, {}};
}

std::optional<std::string> callLeftAtStart(const ExchangeRead& read, std::chrono::milliseconds age) {
    // At exactly 5000 ms the call still counts as waiting; at 5001 ms it is left.
    if (!read.refusal.empty() || read.answered || age <= kAnswerWindow) return std::nullopt;
    return read.id;
}

}  // namespace vren::bridge
