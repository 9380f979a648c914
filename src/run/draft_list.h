// What `vrenmess --drafts` and `vrenmess --draft-text FILE` show: the drafts
// of unsent messages kept in the draft folder, one line each, and one
// draft's message as plain text. Everything is shown in UTF-8, with control
// characters escaped (\xNN), whatever a draft file or a path holds.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/draft/draft_store.h"

namespace vren {

// "FILE  STATE  DATE TIME  DRIVE  to ADDRESSEE  "SUBJECT"  FIRST LINE" a
// draft, the first line being the first of the player's own (not quoted)
// lines with text; a file that holds no draft says so. With none, one line
// that names the folder.
std::string draftListing(const std::filesystem::path& folder, const std::vector<StoredDraft>& drafts);

// The draft's addressee, subject, time and drive, a blank line and its
// lines, trailing blanks and blank lines at the end left out; none for a
// text that is no draft.
std::optional<std::string> draftAsPlainText(std::string_view text);

}  // namespace vren
