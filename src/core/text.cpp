#include "core/text.h"

namespace vren {

std::string withoutTrailingBlanks(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return std::string(last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1));
}

std::string padded(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string_view textPart(std::string_view text, int position, int width) {
    const auto start = static_cast<std::size_t>(position - 1);
    if (start >= text.size()) return {};
    return text.substr(start, static_cast<std::size_t>(width));
}

std::string paddedPart(std::string_view text, int position, int width) {
    std::string part(textPart(text, position, width));
    part.resize(static_cast<std::size_t>(width), ' ');
    return part;
}

}  // namespace vren
