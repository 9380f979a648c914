/*
 * Walks the UTF-8 text once, front to back, turning each character that maps into a one-byte key.
 */
#include "platform/backends/sdl/text_keys.h"

#include "platform/keys/cp437.h"

namespace vren::sdl {

std::vector<std::string> pcKeysOfText(std::string_view utf8) {
    std::vector<std::string> keys;
    std::size_t at = 0;
    while (at < utf8.size()) {
        // A decoded character must move `at` on itself; the loop steps only over failures.
        const auto point = decodeUtf8(utf8, at);
        if (!point) {
            ++at;  // skip the malformed byte, keep what follows
            continue;
        }
        const auto code = unicodeToCp437(*point);
        if (code && *code >= 32) keys.emplace_back(1, static_cast<char>(*code));
    }
    return keys;
}

}  // namespace vren::sdl
