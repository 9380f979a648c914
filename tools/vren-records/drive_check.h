// The drive check: goes through what a run of the composer reads, in the
// order a run reads it, and lists what would stop the run or leave it
// without what it needs. The decisions are the composer's own: its DOS path
// lookup, image loading and drawing, configuration readers and face choice
// run on a memory screen, and each FailureStop they throw becomes one
// problem. Nothing on the drive is created or changed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vren::records {

struct DriveProblem {
    std::string dosPath;
    std::filesystem::path hostPath;  // empty when the DOS path has none
    std::string failure;             // the composer's failure text, or what goes wrong
    std::string detail;              // why, in numbers; may be empty
};

struct DriveReport {
    std::vector<DriveProblem> problems;
    std::vector<DriveProblem> notes;  // worth knowing; a run meets no failure
};

// `commandLine` is the backdrop directory as the game system passes it; it is
// formed as the composer forms its command line (capitals, no leading blanks).
DriveReport checkDrive(const std::filesystem::path& driveRoot, const std::string& commandLine);

// "DOS (host): failure: detail", one line without its end.
std::string problemLine(const DriveProblem& problem);

}  // namespace vren::records
