// The list a list screen shows: loaded from the configuration file before the
// selector starts, entries 1 to listCount in file order, the rest blank.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vren {

struct LoadedList {
    static constexpr int kCapacity = 100;
    std::array<std::string, kCapacity + 1> listEntries{};       // index 1-100
    std::array<std::int16_t, kCapacity + 1> listRecordNumbers{};  // 0 for unloaded
    std::array<char, kCapacity + 1> listKinds{};                  // the kind letter of the entry's record, else ' '
    std::int16_t listCount = 0;
};

}  // namespace vren
