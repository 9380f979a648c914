// Letter case of PC characters: only a-z and A-Z have a case; every other
// character, the accented letters above 127 included, stays as it is.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace vren {

constexpr char capital(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }
constexpr char smallLetter(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

inline std::string inCapitals(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), capital);
    return out;
}

inline std::string inSmallLetters(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), smallLetter);
    return out;
}

inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return smallLetter(x) == smallLetter(y); });
}

}  // namespace vren
