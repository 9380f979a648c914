/*
 * Runs the separate checks in turn on one shared CheckRun, which collects their findings, and
 * formats a finding as a line of text.
 */
#include "drive_check.h"

#include "check_run.h"
#include "image_checks.h"
#include "record_checks.h"

namespace vren::records {

DriveReport checkDrive(const std::filesystem::path& driveRoot, const std::string& commandLine) {
    CheckRun run(std::filesystem::absolute(driveRoot), commandLine);
    checkBackdrop(run);
    checkFont(run);
    // The configuration is checked first, as the argument, because the face check depends on its
    // outcome.
    checkFaces(run, checkConfiguration(run));
    checkHandover(run);
    checkOutgoing(run);
    // Moves the report out of the run, so it has to come after the last check.
    return run.takeReport();
}

std::string problemLine(const DriveProblem& problem) {
    std::string line = problem.dosPath;
    if (!problem.hostPath.empty()) line += " (" + problem.hostPath.string() + ")";
    line += ": " + problem.failure;
    if (!problem.detail.empty()) line += ": " + problem.detail;
    return line;
}

}  // namespace vren::records
