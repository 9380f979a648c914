#include "platform/backends/terminal/terminal_paste.h"

#include <algorithm>
#include <utility>

namespace vren {
namespace {

constexpr std::string_view kPasteEnd = "\x1b[201~";

}  // namespace

bool BracketedPaste::takeFrom(std::string& input) {
    std::string bytes = std::exchange(tail_, {}) + input;
    input.clear();
    const std::size_t end = bytes.find(kPasteEnd);
    if (end != std::string::npos) {
        keep(std::string_view(bytes).substr(0, end));
        input = bytes.substr(end + kPasteEnd.size());
        return true;
    }
    // The end marker may have begun to arrive: its first bytes wait here, so
    // that the backend holds no input and its wait for more may block.
    const std::size_t keepBack = std::min(bytes.size(), kPasteEnd.size() - 1);
    keep(std::string_view(bytes).substr(0, bytes.size() - keepBack));
    tail_ = bytes.substr(bytes.size() - keepBack);
    return false;
}

PastedText BracketedPaste::take(TypedBytes bytes) {
    PastedText paste = bytes == TypedBytes::pc ? pastedFromPc(bytes_) : pastedFromUtf8(bytes_);
    paste.leftOut += leftOut_;
    bytes_.clear();
    leftOut_ = 0;
    return paste;
}

void BracketedPaste::keep(std::string_view part) {
    const std::size_t room = kLongestPasteBytes - std::min(bytes_.size(), kLongestPasteBytes);
    bytes_ += part.substr(0, room);
    for (const char byte : part.substr(std::min(room, part.size()))) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++leftOut_;  // a character begins
    }
}

}  // namespace vren
