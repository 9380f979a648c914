// Fixtures for the setup tests: a backdrop that no panel colour matches by
// chance and loaded lists (record files are built with record_fixtures.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <ostream>

#include "setup/list_navigation.h"
#include "core/loaded_list.h"
#include "record_fixtures.h"
#include "test_composer.h"

namespace vren {
inline void PrintTo(const ListView& v, std::ostream* out) {
    *out << "{offset " << v.pageOffset << ", row " << v.highlightedRow << "}";
}
}  // namespace vren

namespace vren::test {

// Stripes of colours 1-6 on page 0, saved to page 1 as the setup finds it.
void paintBackdrop(Screen& screen);

// A 25-character player name "PLAYER nn".
std::string playerName(int n);

// A player directory of `count` entries named playerName(1..count), whose
// record numbers are 10 + the entry number.
LoadedList playerList(int count);

}  // namespace vren::test
