// FNV-1a, the one hash of bytes the program uses where it needs a short,
// stable fingerprint (not a secure one): the draft's ties, the side record's
// checksum. Its values never change, since files on the disk hold them.
#pragma once

#include <cstdint>
#include <string_view>

namespace vren {

// 64 bits; `hash` carries on from an earlier part.
constexpr std::uint64_t kFnv1a64Start = 14695981039346656037ull;
constexpr std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t hash = kFnv1a64Start) {
    for (const char ch : bytes) hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    return hash;
}

// 32 bits.
constexpr std::uint32_t fnv1a32(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char ch : bytes) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    return hash;
}

}  // namespace vren
