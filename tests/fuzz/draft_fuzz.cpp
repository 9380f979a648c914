// A draft of an unsent message as it lies in the player's state folder,
// where anyone with the player's rights may have changed it: parsed, and
// what is taken written again, and listed as `vrenmess --drafts` lists it.
#include "core/draft.h"
#include "fuzz_platform.h"
#include "run/draft_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vren;
    if (size > 16 * 1024) return -1;
    const std::string text(fuzz::asText(data, size));
    const auto draft = parseDraft(text);
    (void)draftListing("/state/vrenmess", {{"/state/vrenmess/draft-0.txt", text}});
    const auto plain = draftAsPlainText(text);
    fuzz::require(plain.has_value() == draft.has_value(), "plain text for what is no draft, or none for a draft");
    if (!draft) return 0;
    fuzz::require(parseDraft(encodeDraft(*draft)) == draft, "a draft that does not read back the same");
    for (const char ch : *plain) fuzz::require(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n', "a control character shown raw");
    for (const std::string& line : draft->lines) fuzz::require(line.size() <= 70, "a line longer than 70");
    fuzz::require(draft->subject.size() <= 60, "a subject longer than 60");
    fuzz::require(draft->cursorRow >= 4 && draft->cursorRow <= 14 && draft->topOffset >= 0 &&
                      draft->topOffset <= 8 && draft->cursorColumn >= 1 && draft->cursorColumn <= 70,
                  "a cursor off the editor");
    return 0;
}
