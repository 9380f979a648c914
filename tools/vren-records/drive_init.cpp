/*
 * Lays a drive by copying seven sample files, turning the built-in configuration text into records
 * and copying a new-game hand-over record. initDrive refuses a directory in use before it writes
 * anything, notes whether the directory has to be made, and places the files one after another. A
 * standard exception on the way goes through undo() before it is thrown on. The returned DOS paths
 * are in the order written.
 */
#include "drive_init.h"

#include <stdexcept>

#include "config_source.h"
#include "vren-image/image_data_file.h"

namespace vren::records {
namespace {

namespace fs = std::filesystem;

// What comes from the sample, as paths below a drive's root.
constexpr const char* kSampleFiles[] = {
    "GFX/COMPOSER.001", "GFX/COMPOSER.002",   "GFX/COMPOSER.003",   "GFX/COMPOSER.004",
    "VREN/CHARS.SET",   "VREN/FACES/NPY.FCE", "VREN/FACES/NPH.FCE",
};

// "GFX/COMPOSER.001" becomes "\GFX\COMPOSER.001".
std::string dosPath(const std::string& relative) {
    std::string path = "\\" + relative;
    for (char& ch : path) {
        if (ch == '/') ch = '\\';
    }
    return path;
}

void refuseUnlessEmpty(const fs::path& directory) {
    std::error_code ec;
    // symlink_status does not follow a link, so a link is refused as no directory even when it
    // leads to an empty one.
    const fs::file_status status = fs::symlink_status(directory, ec);
    if (!fs::exists(status)) return;
    if (!fs::is_directory(status)) throw std::runtime_error(directory.string() + ": not a directory");
    // On an error is_empty returns false, so a directory that cannot be listed is refused too.
    if (!fs::is_empty(directory, ec)) {
        throw std::runtime_error(directory.string() + ": not empty; init lays a drive only in an empty or new directory");
    }
}

void place(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    image_tool::writeFileBytes(file, bytes);
}

// Removes what a failed init wrote; the directory itself stays if it was there.
void undo(const fs::path& directory, bool made) {
    std::error_code ec;
    if (made) {
        fs::remove_all(directory, ec);
        return;
    }
    // Clearing the whole directory relies on refuseUnlessEmpty having found it empty before the
    // first write.
    for (const auto& entry : fs::directory_iterator(directory, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace

// Goes through configFileBytes, so it must keep to that source form: a line's first letter is the
// kind, and the blanks between columns count.
const char* const kInitialConfiguration =
    "# The player at this installation, where the faces are, one player to\n"
    "# write to and one bulletin board.\n"
    "AMARGOT\n"
    "P\\VREN\\FACES\\\n"
    "RNDESMOND\n"
    "ENVRENNET QWK       V01PKZIP   PKUNZIP VREN NETWORK HUB\n";

std::vector<SamplePlace> samplePlaces(const fs::path& programDirectory) {
    // Worked out from the path's text alone: /usr/games gives /usr, and nothing is looked up on
    // disk.
    const fs::path up = programDirectory.parent_path();
    return {
        {up / "share/vrenmess/sample-drive", up / "share/vrenmess/scenarios/newgame"},
        {up / "sample-drive", up / "sample-drive-scenarios/newgame"},
        {programDirectory / "sample-drive", programDirectory / "scenarios/newgame"},
    };
}

std::vector<std::string> initDrive(const fs::path& directory, const SamplePlace& sample) {
    refuseUnlessEmpty(directory);
    std::error_code ec;
    // Must be asked before create_directories, or undo() would take a newly made directory for one
    // that was there.
    const bool made = !fs::exists(directory, ec);
    std::vector<std::string> written;
    try {
        fs::create_directories(directory);
        for (const char* file : kSampleFiles) {
            place(directory / file, image_tool::readFileBytes(sample.drive / file));
            written.push_back(dosPath(file));
        }
        const std::string config = configFileBytes(kInitialConfiguration);
        place(directory / "VREN/VREN-CFG.DAT", {config.begin(), config.end()});
        written.push_back(dosPath("VREN/VREN-CFG.DAT"));
        place(directory / "VREN/VREN-IN.DAT", image_tool::readFileBytes(sample.newGame / "VREN-IN.DAT"));
        written.push_back(dosPath("VREN/VREN-IN.DAT"));
    } catch (const std::exception& e) {
        undo(directory, made);
        throw std::runtime_error(e.what());
    }
    return written;
}

}  // namespace vren::records
