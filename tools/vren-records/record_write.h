// Writing a record file the way the composer writes one: through its record
// layer, so that the operator's tool and a composer running at the same
// time never lose each other's records.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "dump_fingerprint.h"

namespace vren::records {

// Makes `file` hold exactly `bytes`: the file's lock is waited for as the
// composer waits for it (then the write is refused), the file is changed in
// place by the composer's safe replace (a side record first), its links,
// owner, group and mode stay, and everything is flushed. A missing file is
// made; a missing folder is not. With `dumped` of this very file, it must
// still hold the bytes of that fingerprint, checked under the same lock as
// the write:
// otherwise nothing is written, and the one line says what changed
// (counting in records of `recordLength`). Throws image_tool::ToolError
// with one line naming the file and the reason.
void writeRecordFile(const std::filesystem::path& file, std::string_view bytes,
                     const std::optional<Fingerprint>& dumped = std::nullopt, int recordLength = 1);

}  // namespace vren::records
