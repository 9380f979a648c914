// A new drive laid from the installed sample, ready for a run: the backdrop
// bands, the font, the stock faces, a configuration of the player at this
// installation, one player to write to and one bulletin board, and a
// hand-over record that asks for a new game.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vren::records {

// Where a sample drive may lie beside the program in `programDirectory`:
// installed (PREFIX/games/ and PREFIX/share/vrenmess/) and in the build tree
// (build/bin/ and build/sample-drive/), and the Windows zip (the programs
// beside sample-drive/ and scenarios/). Each is the sample drive and the
// folder of its new-game hand-over record.
struct SamplePlace {
    std::filesystem::path drive;
    std::filesystem::path newGame;
};
std::vector<SamplePlace> samplePlaces(const std::filesystem::path& programDirectory);

// The configuration's source text (vren-records config).
extern const char* const kInitialConfiguration;

// Lays the drive in `directory`, which must be empty or not yet there (it is
// made then). Throws std::runtime_error naming the fault; what it wrote is
// removed again then. Returns the DOS paths of what it wrote.
std::vector<std::string> initDrive(const std::filesystem::path& directory, const SamplePlace& sample);

}  // namespace vren::records
