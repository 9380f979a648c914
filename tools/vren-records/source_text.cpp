/*
 * Converts record sources between UTF-8 text and PC character bytes, in both directions. Reading
 * goes through meaningfulLines, which splits and converts the lines, and then decodeEscapes, which
 * works on text already in PC characters. sourceText goes the other way and escapes whatever would
 * read back differently. Both directions share escapeAt, so they agree on what counts as an
 * escape.
 */
#include "source_text.h"

#include <algorithm>
#include <optional>

#include "platform/keys/cp437.h"

namespace vren::records {
namespace {

constexpr std::string_view kBodyMark = "{body}";

std::optional<int> hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return std::nullopt;
}

// The byte of the escape at `at`, if one begins there.
std::optional<unsigned char> escapeAt(std::string_view text, std::size_t at) {
    // An escape cut short by the end of the text, such as "\x4", stays plain text.
    if (at + 4 > text.size()) return std::nullopt;
    if (text[at] != '\\' || text[at + 1] != 'x') return std::nullopt;
    const auto high = hexDigit(text[at + 2]);
    const auto low = hexDigit(text[at + 3]);
    if (!high || !low) return std::nullopt;
    // "\x41" gives 4 * 16 + 1 = 65.
    return static_cast<unsigned char>(*high * 16 + *low);
}

bool alwaysEscaped(std::string_view bytes, std::size_t at) {
    const auto ch = static_cast<unsigned char>(bytes[at]);
    if (ch < 32 || ch == 127 || ch == 255) return true;
    // The bytes "\x41" as plain text become "\x5Cx41", which decodes to the same four characters.
    if (ch == '\\') return escapeAt(bytes, at).has_value();
    if (ch == '{') return bytes.substr(at, kBodyMark.size()) == kBodyMark;
    return false;
}

std::string hexEscape(unsigned char ch) {
    constexpr const char* kDigits = "0123456789ABCDEF";
    // Byte 130 splits into 8 and 2, giving "\x82".
    return {'\\', 'x', kDigits[ch >> 4], kDigits[ch & 15]};
}

}  // namespace

std::optional<std::string> toPcCharacters(std::string_view utf8, std::string& fault) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        // decodeUtf8 moves `at` past the character; the loop has no step of its own.
        const auto codePoint = decodeUtf8(utf8, at);
        if (!codePoint) {
            fault = "malformed UTF-8";
            return std::nullopt;
        }
        const auto pc = *codePoint < 128 ? std::optional<unsigned char>(static_cast<unsigned char>(*codePoint))
                                         : unicodeToCp437(*codePoint);
        if (!pc) {
            fault = "a character the PC character set does not hold (write \\xNN for a byte)";
            return std::nullopt;
        }
        out += static_cast<char>(*pc);
    }
    return out;
}

std::vector<SourceLine> meaningfulLines(std::string_view source, std::vector<SourceFault>& faults) {
    std::vector<SourceLine> lines;
    int number = 0;
    while (!source.empty()) {
        ++number;
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        // A last line without a line feed uses up the rest, which ends the loop.
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Skipped lines are already counted, so fault numbers match the source. Comments are
        // dropped before conversion and may hold any characters.
        if (line.empty() || line.front() == '#') continue;
        std::string fault;
        if (auto text = toPcCharacters(line, fault)) {
            lines.push_back({number, std::move(*text)});
        } else {
            faults.push_back({number, fault});
        }
    }
    return lines;
}

DecodedText decodeEscapes(std::string_view text) {
    DecodedText out;
    for (std::size_t at = 0; at < text.size();) {
        const auto escaped = escapeAt(text, at);
        out.bytes += escaped ? static_cast<char>(*escaped) : text[at];
        out.escaped.push_back(escaped.has_value());
        // Stepping over all four characters keeps a decoded backslash from starting another
        // escape.
        at += escaped ? 4 : 1;
    }
    return out;
}

std::string sourceText(std::string_view bytes, const std::function<bool(std::size_t)>& mustEscape) {
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto ch = static_cast<unsigned char>(bytes[at]);
        // An empty std::function throws when called, so it is tested first.
        if (alwaysEscaped(bytes, at) || (mustEscape && mustEscape(at))) {
            out += hexEscape(ch);
        } else {
            out += ch < 128 ? std::string(1, static_cast<char>(ch)) : encodeUtf8(cp437ToUnicode(ch));
        }
    }
    return out;
}

void throwIfAny(std::vector<SourceFault> faults) {
    if (faults.empty()) return;
    // The stable sort keeps faults on the same line in the order they were found.
    std::stable_sort(faults.begin(), faults.end(),
                     [](const SourceFault& a, const SourceFault& b) { return a.line < b.line; });
    throw SourceFaults(std::move(faults));
}

}  // namespace vren::records
