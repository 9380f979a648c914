/*
 * Turns stored drafts into readable text: a listing with one line per file, or a single draft in
 * full. Both public functions parse the raw text with parseDraft(), then pass addressee, subject
 * and message lines through shownText() and paths through shownPath(). The two helpers differ
 * because message text needs converting from the PC character set, while path bytes are kept.
 */
#include "run/draft_list.h"

#include "core/draft.h"
#include "core/message_rows.h"
#include "core/text.h"
#include "platform/keys/cp437.h"

namespace vren {
namespace {

// Bytes from 0x80 up do not count, so UTF-8 sequences in a path pass through whole.
bool isControl(unsigned char ch) { return ch < 0x20 || ch == 0x7F; }

std::string escapedControl(unsigned char ch) {
    constexpr char kHex[] = "0123456789ABCDEF";
    // The high four bits pick the first digit, the low four the second: 0x1B gives 1 and 11, shown
    // as \x1B.
    return {'\\', 'x', kHex[ch >> 4], kHex[ch & 15]};
}

// A host path's bytes as they are, control characters escaped.
std::string shownPath(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto ch = static_cast<unsigned char>(c);
        out += isControl(ch) ? escapedControl(ch) : std::string(1, c);
    }
    return out;
}

// A text of the PC character set in UTF-8, control characters escaped.
std::string shownText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto ch = static_cast<unsigned char>(c);
        out += isControl(ch) ? escapedControl(ch) : encodeUtf8(cp437ToUnicode(ch));
    }
    return out;
}

std::string firstOwnLine(const Draft& d) {
    for (const std::string& line : d.lines) {
        const std::string_view text = withoutBlanks(line, BlankEnds::both);
        // Blanks are stripped before the test, so an indented quote still counts as quoted.
        if (!text.empty() && !text.starts_with(kQuoteMark)) return shownText(text);
    }
    return "(no text of your own)";
}

std::string_view stateName(DraftFileState state) {
    switch (state) {
    case DraftFileState::kept: return "kept";
    case DraftFileState::running: return "in use";
    case DraftFileState::setAside: return "set aside";
    case DraftFileState::unreadable: return "set aside, unreadable";
    }
    return "";
}

}  // namespace

std::string draftListing(const std::filesystem::path& folder, const std::vector<StoredDraft>& drafts) {
    if (drafts.empty()) return "No drafts of unsent messages in " + shownPath(folder.string()) + "\n";
    std::string out;
    for (const StoredDraft& stored : drafts) {
        out += shownPath(stored.file.string()) + "  " + std::string(stateName(stored.state)) + "  ";
        // A file without text and one that does not parse end the same way: still listed, with a
        // note.
        const auto d = stored.text ? parseDraft(*stored.text) : std::nullopt;
        if (!d) {
            out += "(not a draft this composer can read)\n";
            continue;
        }
        out += d->savedDate + " " + d->savedTime + "  " + shownPath(d->ties.drive) + "  to " +
               shownText(withoutTrailingBlanks(d->addressee)) + "  \"" + shownText(withoutTrailingBlanks(d->subject)) +
               "\"  " + firstOwnLine(*d) + "\n";
    }
    return out;
}

std::optional<std::string> draftAsPlainText(std::string_view text) {
    const auto d = parseDraft(text);
    if (!d) return std::nullopt;
    std::string out = "To: " + shownText(withoutTrailingBlanks(d->addressee)) + "\n" +
                      "Subject: " + shownText(withoutTrailingBlanks(d->subject)) + "\n" +
                      "Saved: " + d->savedDate + " " + d->savedTime + "\n" +
                      "Drive: " + shownPath(d->ties.drive) + "\n\n";
    // One past the last line with text: for "Hi", "", "Bye", "", "" it becomes 3, so the inner
    // blank line stays and the two at the end go. With no text at all it stays 0 and only the
    // heading is returned.
    std::size_t last = 0;
    for (std::size_t n = 0; n < d->lines.size(); ++n) {
        if (!withoutTrailingBlanks(d->lines[n]).empty()) last = n + 1;
    }
    for (std::size_t n = 0; n < last; ++n) out += shownText(withoutTrailingBlanks(d->lines[n])) + "\n";
    return out;
}

}  // namespace vren
