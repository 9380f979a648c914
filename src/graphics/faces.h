// The face portraits of the writer and the addressee, below the subject, with
// their names underneath in the bitmap font. Each player's face file is found
// through the configuration file (face directory "P", face records "C"); a
// player without one gets a stock face. The decisions are pure functions;
// drawFaces reads the file, loads and draws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/config_file.h"

namespace vren {

struct Composer;

// Where a player's face goes (its top-left corner) and where the name's
// first cell starts, on the name line at kFaceNameY.
struct FacePlace {
    int player;  // 1 the writer, 2 the addressee
    int faceX, faceY;
    int nameX;
};
inline constexpr FacePlace kFacePlaces[] = {{1, 100, 230, 36}, {2, 310, 230, 250}};
inline constexpr int kFaceNameY = 334;

// The name with n blanks in front, n = (25 - length) / 2 rounded half to
// even; a name of 25 characters or more stays as it is.
std::string centredName(std::string_view name);

// The face file of a player: faceDirectory + the code of the first entry whose
// name matches (surrounding blanks ignored) and whose code is not blank, then
// ".FCE"; without one "NPY.FCE" for a blank name and "NPH.FCE" otherwise.
std::string faceFileName(std::string_view faceDirectory, const std::vector<FaceEntry>& faceList,
                         std::string_view workingName);

// Writer (player 1) on the left, addressee (player 2) on the right; reads the
// configuration file twice per player. playerNames is not changed.
void drawFaces(Composer& c);

}  // namespace vren
