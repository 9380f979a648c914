#include "platform/keys/pasted_text.h"

#include "platform/keys/cp437.h"

namespace vren {
namespace {

constexpr char32_t kLineSeparator = 0x2028, kParagraphSeparator = 0x2029;

class PasteBuilder {
public:
    // One character of the source; `next` is the one after it (for CR LF).
    void add(char32_t point, char32_t next) {
        if (point == U'\r' && next == U'\n') return;  // the LF makes the break
        if (point == U'\r' || point == U'\n' || point == kLineSeparator || point == kParagraphSeparator) {
            return put('\n');
        }
        if (point == U'\t') return put(' ');
        if (point >= 32 && point != 127) {
            // The PC draws symbols for its control codes (7 is a bullet, 10 a
            // circle), but in a paste those codes would be control characters.
            const auto code = unicodeToCp437(point);
            if (code && *code >= 32 && *code != 127) return put(static_cast<char>(*code));
            if (const auto plain = plainForm(point)) {
                for (char ch : *plain) put(ch);
                return;
            }
        }
        ++paste_.leftOut;  // control characters and what has no PC form
    }
    void leaveOut() { ++paste_.leftOut; }
    PastedText take() { return std::move(paste_); }

private:
    void put(char ch) {
        if (paste_.text.size() < kLongestPasteBytes) {
            paste_.text += ch;
        } else if (ch != '\n') {
            ++paste_.leftOut;
        }
    }
    PastedText paste_;
};

}  // namespace

PastedText pastedFromUtf8(std::string_view utf8) {
    PasteBuilder paste;
    std::size_t at = 0;
    std::optional<char32_t> point;
    const auto next = [&]() -> std::optional<char32_t> {
        while (at < utf8.size()) {
            if (const auto decoded = decodeUtf8(utf8, at)) return decoded;
            ++at;  // a malformed sequence: skip a byte and count it once
            while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) ++at;
            paste.leaveOut();
        }
        return std::nullopt;
    };
    for (point = next(); point;) {
        const std::optional<char32_t> after = next();
        paste.add(*point, after.value_or(0));
        point = after;
    }
    return paste.take();
}

PastedText pastedFromPc(std::string_view bytes) {
    PasteBuilder paste;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const char32_t next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        // Below 32 the bytes are control characters here, not the PC's symbols.
        paste.add(byte < 32 || byte == 127 ? byte : cp437ToUnicode(byte), next);
    }
    return paste.take();
}

}  // namespace vren
