// The spine of a run: the start-up steps and the fixed order of the stages.
#pragma once

#include <string>
#include <vector>

namespace vren {

struct Composer;

// The command-line text from the program's arguments: joined by single
// blanks, ended before the first carriage return, leading blanks removed,
// a-z turned into capitals, trailing blanks kept.
std::string formCommandLine(const std::vector<std::string>& arguments);

// Runs the stages in order; never returns (the run ends by throwing).
[[noreturn]] void runComposer(Composer& c);

}  // namespace vren
