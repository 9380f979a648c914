/*
 * Decides from a picture's size in pixels which places on the composer's screen can show it. Each
 * use has a fixed top-left corner, and fitsUse compares the size with the room from there to the
 * right and bottom edges; usesFitted and useWarning build on that test. useWarning first asks
 * useOfFileName what the file is for and, without an answer, is content if any use takes the
 * picture. No state is kept between calls.
 */
#include "picture_uses.h"

#include "font_data.h"
#include "graphics/faces.h"
#include "graphics/font_text.h"
#include "graphics/screen_setup.h"
#include "platform/letter_case.h"
#include "platform/picture/screen.h"

namespace vren::image_tool {
namespace {

struct Place {
    int x, y;
};

// The places the composer draws at; a glyph's lowest is the line of the
// names under the faces, in the last cell of the screen.
Place placeOf(PictureUse use) {
    switch (use) {
    case PictureUse::band1: return {0, kBackdropBands[0].y};
    case PictureUse::band2: return {0, kBackdropBands[1].y};
    case PictureUse::band3: return {0, kBackdropBands[2].y};
    case PictureUse::band4: return {0, kBackdropBands[3].y};
    case PictureUse::glyph: return {kScreenWidth - kFontCellWidth, kFaceNameY};
    case PictureUse::writerFace: return {kFacePlaces[0].faceX, kFacePlaces[0].faceY};
    case PictureUse::addresseeFace: return {kFacePlaces[1].faceX, kFacePlaces[1].faceY};
    }
    // Reached only by a value outside the enum. A corner at the far edge of the screen leaves no
    // room, so fitsUse refuses every size for it.
    return {kScreenWidth, kScreenHeight};
}

std::string sizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

// Each row takes four times its width in bits, rounded up to whole bytes, and 4 bytes are added
// once. For 9 x 2 that is (9 + 7) / 8 = 2, then 4 * 2 * 2 = 16, and 20 bytes in all.
std::uint64_t pictureBytes(std::uint64_t width, std::uint64_t height) {
    return 4 + 4 * ((width + 7) / 8) * height;
}

bool fitsUse(PictureUse use, int width, int height) {
    // Without this, a zero or negative size would pass the comparisons with the room left.
    if (width <= 0 || height <= 0) return false;
    const Place place = placeOf(use);
    // The room is found by subtraction, so no sum of place and size is formed that could overflow
    // for a huge picture.
    if (width > kScreenWidth - place.x || height > kScreenHeight - place.y) return false;
    // A glyph, drawn in its cell up to the screen's edge, must also fit its slot.
    return use != PictureUse::glyph || glyphFitsSlot(width, height);
}

std::vector<PictureUse> usesFitted(int width, int height) {
    std::vector<PictureUse> uses;
    for (PictureUse use : {PictureUse::band1, PictureUse::band2, PictureUse::band3, PictureUse::band4,
                           PictureUse::glyph, PictureUse::writerFace, PictureUse::addresseeFace}) {
        if (fitsUse(use, width, height)) uses.push_back(use);
    }
    return uses;
}

std::string useName(PictureUse use) {
    switch (use) {
    case PictureUse::band1: return "backdrop band 1 (from row 0)";
    case PictureUse::band2: return "backdrop band 2 (from row 91)";
    case PictureUse::band3: return "backdrop band 3 (from row 181)";
    case PictureUse::band4: return "backdrop band 4 (from row 271)";
    case PictureUse::glyph: return "glyph";
    case PictureUse::writerFace: return "writer's face";
    case PictureUse::addresseeFace: return "addressee's face";
    }
    return "";
}

std::optional<PictureUse> useOfFileName(const std::filesystem::path& file) {
    const std::string name = inCapitals(file.filename().string());
    // Runs parallel to kBackdropBands: entry k there must be the band at k here, and a longer
    // table there would index past these four.
    constexpr PictureUse bands[] = {PictureUse::band1, PictureUse::band2, PictureUse::band3, PictureUse::band4};
    for (std::size_t k = 0; k < kBackdropBands.size(); ++k) {
        if (name == kBackdropBands[k].file) return bands[k];
    }
    // The length test keeps a bare ".FCE", with nothing before the dot, from counting as a face.
    if (name.size() > 4 && name.ends_with(".FCE")) return PictureUse::addresseeFace;
    return std::nullopt;
}

std::string useWarning(const std::filesystem::path& file, int width, int height) {
    const std::string picture = "the " + sizeText(width, height) + " picture";
    const auto use = useOfFileName(file);
    if (!use) {
        if (!usesFitted(width, height).empty()) return "";
        return picture + " fits none of the composer's uses (bands, glyph, faces)";
    }
    if (fitsUse(*use, width, height)) return "";
    // The name cannot say whose face it is, so a picture too large for the addressee is tried as
    // the writer's. One of 400 x 120 is over 330 but within 540 and gets the milder message.
    if (*use == PictureUse::addresseeFace) {
        if (fitsUse(PictureUse::writerFace, width, height)) {
            return picture + " fits only the writer's face; the addressee's takes at most 330 x 120";
        }
        return picture + " is over the face limits (540 x 120 for the writer, 330 x 120 for the addressee)";
    }
    // Only the bands are left here. They start at column 0, so the full screen width is their
    // limit and only the height depends on the place.
    const Place place = placeOf(*use);
    return picture + " does not fit " + useName(*use) + ": at most " +
           sizeText(kScreenWidth, kScreenHeight - place.y) + " fits there";
}

}  // namespace vren::image_tool
