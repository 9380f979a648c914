#include "graphics/faces.h"

#include "core/image_arrays.h"
#include "core/composer.h"
#include "core/config_file.h"
#include "core/text.h"
#include "graphics/font_text.h"

namespace vren {
namespace {

// Only the capital letters have glyphs here; every other character leaves its
// cell as it was. A name that runs past the screen's edge is cut there.
void drawName(Composer& c, int x, std::string_view name) {
    for (std::size_t j = 0; j < name.size(); ++j) {
        const int cellX = x + kFontCellWidth * static_cast<int>(j);
        if (cellX >= kScreenWidth) break;
        const unsigned char ch = static_cast<unsigned char>(name[j]);
        if (ch >= 'A' && ch <= 'Z') drawGlyph(c, cellX, kFaceNameY, ch - 64);
    }
    // A terminal shows the name itself, without the blanks that centre it.
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return;
    c.screen.markFontText(x + kFontCellWidth * static_cast<int>(first), kFaceNameY, kFontCellWidth, kGlyphHeight,
                          withoutBlanks(name, BlankEnds::both));
}

// Each face in an array of its own: the bytes a short file leaves are zero.
void drawFace(Composer& c, const FacePlace& place, const std::vector<FaceEntry>& faceList) {
    const std::string name = centredName(c.state.playerNames[place.player]);
    const std::string file = faceFileName(c.faceDirectory, faceList, name);
    ImageArray faceImage(kFaceImageWords);
    c.platform.files.loadImageFile(file, faceImage.bytes(), {}, FailingOperation::faceLoad);
    const std::string what = "the face " + c.platform.files.locate(file, FailingOperation::faceDraw).describe();
    c.screen.drawImage(place.faceX, place.faceY, faceImage, 1, what, FailingOperation::faceDraw);
    drawName(c, place.nameX, name);
}

}  // namespace

std::string centredName(std::string_view name) {
    if (name.size() >= kPlayerNameWidth) return std::string(name);
    const int spare = kPlayerNameWidth - static_cast<int>(name.size());
    // spare / 2 with a half going to the even number
    const int half = spare / 2;
    const int blanks = spare % 2 == 1 && half % 2 == 1 ? half + 1 : half;
    return std::string(blanks, ' ') + std::string(name);
}

std::string faceFileName(std::string_view faceDirectory, const std::vector<FaceEntry>& faceList,
                         std::string_view workingName) {
    const std::string_view wanted = withoutBlanks(workingName, BlankEnds::both);
    for (const FaceEntry& entry : faceList) {
        const std::string code = withoutTrailingBlanks(entry.code);
        if (withoutBlanks(entry.name, BlankEnds::both) == wanted && !code.empty()) {
            return std::string(faceDirectory) + code + ".FCE";
        }
    }
    return std::string(faceDirectory) + (wanted.empty() ? "NPY.FCE" : "NPH.FCE");
}

void drawFaces(Composer& c) {
    readFaceDirectory(c);
    const std::vector<FaceEntry> faceList = loadFaceList(c);  // found once for both faces
    for (const FacePlace& place : kFacePlaces) drawFace(c, place, faceList);
}

}  // namespace vren
