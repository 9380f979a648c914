// Writing a record file the way the composer writes one: through its record
// layer, so that the operator's tool and a composer running at the same
// time never lose each other's records.
#pragma once

#include <filesystem>
#include <string_view>

namespace vren::records {

// Makes `file` hold exactly `bytes`: the file's lock is waited for as the
// composer waits for it (then the write is refused), the file changes by the
// composer's safe replace (a temporary copy renamed over a small file, a
// write in place with a side record otherwise), its links, owner, group and
// mode stay, and everything is flushed. A missing file is made; a missing
// folder is not. Throws image_tool::ToolError with one line naming the file
// and the reason.
void writeRecordFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace vren::records
