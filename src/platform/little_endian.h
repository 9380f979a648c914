// 16-bit words as the PC's files hold them: the least significant byte
// first. Shared by the image data files and the planar image layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vren {

inline void putWord(std::vector<std::uint8_t>& out, std::uint16_t w) {
    out.push_back(static_cast<std::uint8_t>(w & 0xFF));
    out.push_back(static_cast<std::uint8_t>(w >> 8));
}

// The word at byte `at`; `at + 1` must lie inside `data`.
inline std::uint16_t wordAt(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

}  // namespace vren
