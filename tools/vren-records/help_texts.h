// What vren-records says for --help, as a whole and per command.
#pragma once

#include <string>
#include <string_view>

namespace vren::records {

// The usage of every command; ends with a line break.
extern const char* const kUsage;

// The help of one command, or nullptr for a word that is no command.
const char* commandHelp(std::string_view command);

}  // namespace vren::records
