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

// Runs the stages in order and returns at the normal end of the run; every
// other end throws (platform/run_end.h).
void runComposer(Composer& c);

}  // namespace vren
