// Whether a file's size fits the record file it is said to be, so that a dump
// of the wrong file is refused before it prints fields of nonsense.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vren::records {

// Nothing when `bytes` is a size a file of `kind` (config, handover,
// outgoing) has; else why not, as "N bytes, but ...".
std::optional<std::string> sizeMisfit(std::string_view kind, std::uintmax_t bytes);

}  // namespace vren::records
