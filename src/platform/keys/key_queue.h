// The keys a device keyboard has read and not yet handed out, pastes among
// them in their place: a paste waits as the paste key, and handing that key
// out makes its text the one takePaste() gives (keyboard.h).
#pragma once

#include <deque>
#include <string>
#include <utility>

#include "platform/keys/keyboard.h"

namespace vren {

class KeyQueue {
public:
    void push(std::string key) { keys_.push_back(std::move(key)); }
    void pushPaste(PastedText paste) {
        keys_.push_back(pasteKey());
        pastes_.push_back(std::move(paste));
    }
    bool empty() const { return keys_.empty(); }
    // The oldest key; "" when none waits.
    std::string take() {
        if (keys_.empty()) return {};
        std::string key = std::move(keys_.front());
        keys_.pop_front();
        if (key == pasteKey()) {
            paste_ = std::move(pastes_.front());
            pastes_.pop_front();
        }
        return key;
    }
    // The text of the paste key take() gave last, once.
    PastedText takePaste() { return std::exchange(paste_, {}); }

private:
    std::deque<std::string> keys_;
    std::deque<PastedText> pastes_;  // those of the paste keys in keys_
    PastedText paste_;
};

}  // namespace vren
