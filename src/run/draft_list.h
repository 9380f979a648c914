// What `vrenmess --drafts` shows: the drafts of unsent messages kept in the
// draft folder, one line each.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/draft/draft_store.h"

namespace vren {

// "FILE  DRIVE  DATE TIME  FIRST LINE" a draft, the first line being the
// first line of the message with text, in UTF-8; a file that holds no draft
// says so. With none, one line that names the folder.
std::string draftListing(const std::filesystem::path& folder, const std::vector<StoredDraft>& drafts);

}  // namespace vren
