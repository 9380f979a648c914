/*
 * Translates key names into codes and codes into the strings that a keyboard poll returns, using
 * the shared table of keys.
 */
#include "platform/keys/pc_keys.h"

#include <utility>

#include "platform/keys/keyboard.h"
#include "platform/letter_case.h"

namespace vren::pc {

std::optional<std::string> keyString(Code code) {
    switch (code.kind) {
    case Code::Kind::character: return std::string(1, static_cast<char>(code.value));
    case Code::Kind::scan: return extendedKey(code.value);
    case Code::Kind::none: break;
    }
    return std::nullopt;
}

Code codeOfName(std::string_view name) {
    const std::string full = inCapitals(name);
    std::string_view key = full;
    Modifier modifier = plain;
    // Each prefix is tried once, in this order, and the last match wins: SHIFT-CTRL-F1 counts as
    // Ctrl, while CTRL-SHIFT-F1 leaves "SHIFT-F1", which is no key.
    for (const auto& [prefix, m] : {std::pair{"SHIFT-", shift}, std::pair{"CTRL-", ctrl}, std::pair{"ALT-", alt}}) {
        if (key.starts_with(prefix)) key.remove_prefix(std::string_view(prefix).size()), modifier = m;
    }
    if (const NamedKey* named = findNamedKey(key)) return named->codes[modifier];
    // A single character gets a code here only with Ctrl or Alt.
    if (key.size() != 1) return none();
    if (modifier == ctrl && key[0] >= 'A' && key[0] <= 'Z') return ctrlCode(key[0]);
    if (modifier == alt) {
        if (const auto code = altScanCode(key[0])) return scan(*code);
    }
    return none();
}

}  // namespace vren::pc
