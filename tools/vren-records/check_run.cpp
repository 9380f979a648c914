/*
 * Builds the composer on a headless platform and turns DOS paths into host paths for the report.
 * problem() and note() look the host path up themselves, so callers give the DOS path alone, and a
 * name that does not resolve is still reported, with an empty host path.
 */
#include "check_run.h"

#include "platform/backends/headless/headless_backend.h"
#include "run/start_up.h"

namespace vren::records {

// Members are made in the order the class declares them: assembled comes last because it is handed
// the screen, backend, keys and console.
CheckRun::Host::Host(const std::filesystem::path& root)
    : backend(makeHeadlessBackend(screen)),
      assembled({.screen = screen, .backend = *backend, .keys = keys, .console = console, .drive = root,
                 .fixedClock = LocalTime{}}) {}

CheckRun::CheckRun(const std::filesystem::path& driveRoot, const std::string& commandLine)
    : host_(driveRoot), composer_(host_.assembled.platform(), formCommandLine({commandLine})) {
    files().setLookOnly();  // the check changes nothing on the drive
}

std::filesystem::path CheckRun::hostPath(const std::string& dosPath) {
    try {
        return files().resolve(dosPath, FailingOperation::checkHostPath);
    } catch (const FailureStop&) {
        return {};
    }
}

bool CheckRun::existsOnDrive(const std::string& dosPath) {
    std::error_code ec;
    const std::filesystem::path path = hostPath(dosPath);
    return !path.empty() && std::filesystem::exists(path, ec);
}

void CheckRun::problem(const std::string& dosPath, std::string failure, std::string detail) {
    report_.problems.push_back({dosPath, hostPath(dosPath), std::move(failure), std::move(detail)});
}

void CheckRun::note(const std::string& dosPath, std::string what) {
    report_.notes.push_back({dosPath, hostPath(dosPath), std::move(what), {}});
}

}  // namespace vren::records
