/*
 * Trims, cuts and pads texts. withoutBlanks and textPart return views into the caller's
 * characters, which must outlive them; the others return copies.
 */
#include "core/text.h"

namespace vren {

std::string_view withoutBlanks(std::string_view text, BlankEnds ends, std::string_view blanks) {
    if (ends != BlankEnds::trailing) {
        const auto first = text.find_first_not_of(blanks);
        text.remove_prefix(first == std::string_view::npos ? text.size() : first);
    }
    if (ends != BlankEnds::leading) {
        const auto last = text.find_last_not_of(blanks);
        // `last` is an index, so the length is one more: "AB  " gives 1 and keeps 2 characters.
        text = last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
    }
    return text;
}

std::string withoutTrailingBlanks(std::string_view text) {
    return std::string(withoutBlanks(text, BlankEnds::trailing));
}

std::string padded(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string_view textPart(std::string_view text, int position, int width) {
    const auto start = static_cast<std::size_t>(position - 1);
    // Position 0 wraps round to the largest size_t and ends here too; substr would throw for a
    // start past the end.
    if (start >= text.size()) return {};
    return text.substr(start, static_cast<std::size_t>(width));
}

std::string paddedPart(std::string_view text, int position, int width) {
    return padded(textPart(text, position, width), static_cast<std::size_t>(width));
}

}  // namespace vren
