#include "run/draft_list.h"

#include "core/draft.h"
#include "core/text.h"
#include "platform/keys/cp437.h"

namespace vren {
namespace {

std::string inUtf8(std::string_view text) {
    std::string out;
    for (const char ch : text) out += encodeUtf8(cp437ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

std::string firstLineWithText(const Draft& d) {
    for (const std::string& line : d.lines) {
        const std::string_view text = withoutBlanks(line, BlankEnds::both);
        if (!text.empty()) return inUtf8(text);
    }
    return "(no text)";
}

}  // namespace

std::string draftListing(const std::filesystem::path& folder, const std::vector<StoredDraft>& drafts) {
    if (drafts.empty()) return "No drafts of unsent messages in " + folder.string() + "\n";
    std::string out;
    for (const StoredDraft& stored : drafts) {
        out += stored.file.string() + "  ";
        const auto d = parseDraft(stored.text);
        if (!d) {
            out += "(not a draft this composer can read)\n";
            continue;
        }
        out += d->ties.drive + "  " + d->savedDate + " " + d->savedTime + "  " + firstLineWithText(*d) + "\n";
    }
    return out;
}

}  // namespace vren
