/*
 * Gives the fuzz targets a private copy of the sample drive and a composer that runs on it without
 * a real screen or keys. A target writes its input into the drive, builds a FuzzComposer and runs
 * steps inside endsInFailureStop, which absorbs the expected ends of a run; require turns a broken
 * rule into an abort. The drive is shared by all inputs of a process, so a file written for one
 * input is still there for the next.
 */
#include "fuzz_platform.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/backends/headless/headless_backend.h"
#include "platform/run_end.h"
#include "test_helpers.h"

namespace vren::fuzz {
namespace {

class Drive {
public:
    Drive() {
        // mkdtemp replaces the X's in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "vren-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("vren fuzz: temporary drive");
            std::abort();
        }
        root = pattern;
        std::filesystem::copy(SAMPLE_DRIVE, root, std::filesystem::copy_options::recursive);
    }
    ~Drive() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

}  // namespace

const std::filesystem::path& fuzzDrive() {
    // The copy is made once, on the first call, and removed when static objects are destroyed at
    // normal exit.
    static const Drive drive;
    return drive.root;
}

void writeDriveFile(std::string_view relative, std::string_view bytes) {
    // Truncating keeps the end of a longer earlier input out of this one.
    std::ofstream out(fuzzDrive() / relative, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(out.good(), "cannot write a file of the fuzz drive");
}

std::string readDriveFile(std::string_view relative) { return test::readWholeFile(fuzzDrive() / relative); }

void restoreDriveFile(std::string_view relative) {
    std::filesystem::copy_file(std::filesystem::path(SAMPLE_DRIVE) / relative, fuzzDrive() / relative,
                               std::filesystem::copy_options::overwrite_existing);
}

FuzzComposer::FuzzComposer()
    : backend_(makeHeadlessBackend(screen_)),
      keyboard_({}, [](const std::string&) {}),
      platform_({.screen = screen_, .backend = *backend_, .keys = keyboard_, .console = console_,
                 .drive = fuzzDrive(), .fixedClock = LocalTime{1993, 12, 24, 14, 5, 9, 0.0},
                 .currentDirectory = fuzzDrive()}),
      c(platform_.platform(), "\\GFX\\") {
    c.keys = buildKeyCodeTable();
    c.state.bannerText = "PROTOTYPE - JUST FOR FUN";
}

// Exceptions of other types pass through, so the fuzzer reports them as crashes.
bool endsInFailureStop(const std::function<void()>& action) {
    try {
        action();
    } catch (const FailureStop&) {
        return true;
    } catch (const KeyScriptEnded&) {
    } catch (const BreakRequested&) {
    }
    return false;
}

void require(bool holds, std::string_view what) {
    if (holds) return;
    // A string_view need not end in a NUL, so its length is passed along.
    std::fprintf(stderr, "vren fuzz finding: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace vren::fuzz
