/*
 * Tries each picture a run can need by loading it and then drawing or measuring it on the check's
 * own screen. Every load goes through loadImage, which adds the image reader's reason for a
 * refusal, and a file that fails to load is not looked at further. The font goes into the
 * composer's glyph array, where checkGlyph reads it back, while bands and faces use arrays that
 * live for one check. checkFaces uses the composer's own-player name without loading it, so the
 * configuration check, which does load it, has to come first.
 */
#include "image_checks.h"

#include <fstream>
#include <map>
#include <set>
#include <span>
#include <vector>

#include "core/config_file.h"
#include "core/image_arrays.h"
#include "core/text.h"
#include "graphics/faces.h"
#include "graphics/font_text.h"
#include "graphics/screen_setup.h"
#include "platform/files/image_file.h"
#include "vren-image/image_data_file.h"

namespace vren::records {
namespace {

// A word is two bytes. The message in checkGlyph spells the slot size out as 100, so it has to
// change along with kGlyphSlotWords.
constexpr int kGlyphSlotBytes = 2 * kGlyphSlotWords;
// checkFont passes over this slot, so whatever the font file holds there is not reported.
constexpr int kUnusedGlyphSlot = 39;
// Slots up to this one are measured from the row of the names under the faces, later ones from the
// subject line.
constexpr int kLastCapitalSlot = 26;

// Where the next band starts, or the screen's end: the rows a band covers.
int nextBandY(std::size_t band) {
    // The result is the first row after the band, which is why checkBand subtracts 1 to name the
    // last row.
    return band + 1 < kBackdropBands.size() ? kBackdropBands[band + 1].y : kScreenHeight;
}

// Why the composer refuses the image file at `dosPath` as data for an array
// of `room` bytes, as vren-image info says it; empty when it takes the file
// or the file cannot be read (the load's own failure says why then).
std::string refusal(CheckRun& run, const std::string& dosPath, std::size_t room) {
    const std::filesystem::path host = run.hostPath(dosPath);
    std::error_code ec;
    // The error_code form keeps a missing or unreachable file from throwing; it just gives no
    // reason here.
    if (host.empty() || !std::filesystem::is_regular_file(host, ec)) return "";
    std::ifstream in(host, std::ios::binary);
    // The buffer ends at the largest size the array can take, so a huge file costs no more memory
    // than a fitting one.
    std::vector<std::uint8_t> bytes(kImageFileHeaderBytes + room);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return "";
    // A file shorter than the buffer sets eof and fail but not bad, so it gets this far; cutting
    // to the count read lets the fault check see the true length.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return image_tool::imageFileFault(bytes, room);
}

std::string joined(const std::string& first, const std::string& second) {
    return first.empty() || second.empty() ? first + second : first + "; " + second;
}

// Loads an image file as a run does; a refusal says why.
bool loadImage(CheckRun& run, const std::string& dosPath, std::span<std::uint8_t> into,
               const std::string& detail = {}) {
    // Both arguments are worked out before attempt is called, so the file is read for a reason
    // even when the load then succeeds.
    return run.attempt(dosPath, [&] { run.files().loadImageFile(dosPath, into, {}, FailingOperation::checkImageLoad); },
                       joined(detail, refusal(run, dosPath, into.size())));
}

bool checkBackdropDirectory(CheckRun& run) {
    const std::string& prefix = run.composer().commandLine;
    // The prefix is put straight before each band's name and need not end in a separator:
    // "\GFX\AB" has the directory "\GFX\" and band names that begin with AB. With no separator at
    // all there is no directory to look for.
    const std::size_t last = prefix.find_last_of("\\/");
    if (last == std::string::npos) return true;
    const std::string directory = prefix.substr(0, last + 1);
    std::error_code ec;
    const std::filesystem::path path = run.hostPath(directory);
    if (!path.empty() && std::filesystem::is_directory(path, ec)) return true;
    run.problem(directory, path.empty() ? "Bad file name" : "Path not found",
                "the backdrop directory; no band can be loaded");
    return false;
}

void checkBand(CheckRun& run, std::size_t band) {
    const auto [name, y] = kBackdropBands[band];
    const std::string file = run.composer().commandLine + name;
    // A fresh array for each band, so nothing of the previous band can be measured by mistake.
    ImageArray image(kBackdropBandWords);
    if (!loadImage(run, file, image.bytes())) return;
    const int width = image.word(1), height = image.word(2);
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    const auto draw = [&] { run.composer().screen.drawImage(0, y, image, 1, {}, FailingOperation::checkBackdropDraw); };
    const bool drawn = run.attempt(file, draw,
                                   "the band is " + size + "; at row " + std::to_string(y) +
                                       " the screen holds at most 640 x " + std::to_string(kScreenHeight - y));
    // Only a band that was drawn is looked at, since a failed draw is a problem already. For
    // example, a band at row 100 with the next at row 150 needs 50 rows; with 49 the sum is 149,
    // below 150, and the note names rows 100-149.
    if (drawn && (width < kScreenWidth || y + height < nextBandY(band))) {
        run.note(file, "the band is " + size + " and leaves part of rows " + std::to_string(y) + "-" +
                           std::to_string(nextBandY(band) - 1) + " black");
    }
}

std::string glyphName(int slot) {
    // Searches the printable characters for one that uses the slot. Where several share it the
    // lowest code names it, and a slot that none uses is shown by its number.
    for (int ch = 32; ch < 127; ++ch) {
        if (glyphSlot(static_cast<unsigned char>(ch)) == slot) return {'\'', static_cast<char>(ch), '\''};
    }
    return "slot " + std::to_string(slot);
}

void checkGlyph(CheckRun& run, int slot) {
    const ImageArray& glyphs = run.composer().glyphArray;
    // The slot's first word is the glyph's width and the next its height.
    const std::size_t element = glyphElement(slot);
    const int width = glyphs.word(element), height = glyphs.word(element + 1);
    const std::string glyph = "glyph " + std::to_string(slot) + " (" + glyphName(slot) + ") is " +
                              std::to_string(width) + " x " + std::to_string(height);
    // An empty glyph is legal, so this is a note, and the size tests below have nothing to
    // measure.
    if (width == 0 || height == 0) {
        run.note(kFontFile, glyph + ": the character draws nothing");
        return;
    }
    // No return after this problem: the same glyph can also be too wide or too low, and each
    // finding is reported.
    if (imageSizeBytes(width, height) > kGlyphSlotBytes) {
        run.problem(kFontFile, "the image runs past its glyph slot",
                    glyph + ": " + std::to_string(imageSizeBytes(width, height)) + " bytes, the slot holds 100");
    }
    if (width > kFontCellWidth) {
        run.problem(kFontFile, "the image runs into the next character's cell",
                    glyph + ": the cells are 6 pixels wide");
    }
    // Capital letters are drawn under the faces too, everything on the subject line.
    const int y = slot <= kLastCapitalSlot ? kFaceNameY : kSubjectTop;
    // A glyph may end exactly on the last row: on 350 rows, one at row 340 with height 10 covers
    // 340-349 and passes, while height 11 is noted.
    if (y + height > kScreenHeight) {
        run.note(kFontFile, glyph + ": drawn at row " + std::to_string(y) + " it runs past row 349 and is left out");
    }
}

const char* placeName(const FacePlace& place) { return place.player == 1 ? "the writer" : "the addressee"; }
// These are references into kFacePlaces, so their addresses are those of the table's elements and
// can serve as keys in FaceUses.
const FacePlace& kWriter = kFacePlaces[0];
const FacePlace& kAddressee = kFacePlaces[1];

// Who a face file is drawn for, at each place it is drawn at.
using FaceUses = std::map<const FacePlace*, std::set<std::string>>;

std::string whose(const std::set<std::string>& players) {
    std::string text;
    for (const std::string& player : players) text += (text.empty() ? "face of " : ", ") + player;
    return text;
}

void checkFace(CheckRun& run, const std::string& file, const FaceUses& uses) {
    std::set<std::string> everyone;
    // A file that cannot be loaded fails everybody who uses it, so the load's message names the
    // players of both places together.
    for (const auto& [place, players] : uses) everyone.insert(players.begin(), players.end());
    ImageArray image(kFaceImageWords);
    if (!loadImage(run, file, image.bytes(), whose(everyone))) return;
    const std::string size = std::to_string(image.word(1)) + " x " + std::to_string(image.word(2));
    // The two places may leave different room to the right and below, so the same image is tried
    // at each, and each failure names only the players drawn there.
    for (const auto& [place, players] : uses) {
        const auto draw = [&] {
            run.composer().screen.drawImage(place->faceX, place->faceY, image, 1, {}, FailingOperation::checkFaceDraw);
        };
        run.attempt(file, draw,
                    whose(players) + ": the face is " + size + "; " + placeName(*place) + "'s place holds at most " +
                        std::to_string(kScreenWidth - place->faceX) + " x " +
                        std::to_string(kScreenHeight - place->faceY));
    }
}

}  // namespace

void checkBackdrop(CheckRun& run) {
    // Stopping here gives one problem for the missing directory instead of one for every band.
    if (!checkBackdropDirectory(run)) return;
    for (std::size_t band = 0; band < kBackdropBands.size(); ++band) checkBand(run, band);
}

void checkFont(CheckRun& run) {
    if (!loadImage(run, kFontFile, run.composer().glyphArray.bytes())) return;
    for (int slot = 1; slot <= kGlyphSlots; ++slot) {
        if (slot != kUnusedGlyphSlot) checkGlyph(run, slot);
    }
}

void checkFaces(CheckRun& run, Configuration configuration) {
    Composer& c = run.composer();
    std::vector<FaceEntry> list;
    if (configuration == Configuration::unreadable) return;
    // An absent file skips the reading and leaves the list empty, which leads to stock faces
    // below. A failed read ends the check, because an incomplete list would name the wrong files.
    if (configuration == Configuration::readable && !run.attempt(ConfigRecord::kPath, [&] {
            readFaceDirectory(c);
            list = loadFaceList(c);
        })) {
        return;
    }
    const std::string own = withoutTrailingBlanks(c.ownPlayerName);
    // Grouping by file name means a face shared by several players is loaded once, and its
    // messages list them all.
    std::map<std::string, FaceUses> uses;  // by face file
    const std::string writer = own.empty() ? "the writer without a name" : own;
    uses[faceFileName(c.faceDirectory, list, centredName(own))][&kWriter].insert(writer);
    for (const FaceEntry& entry : list) {
        const std::string name = withoutTrailingBlanks(entry.name);
        // The own player appears only as the writer. Both names are compared without trailing
        // blanks, since padding would make equal names differ.
        if (name != own) uses[faceFileName(c.faceDirectory, list, centredName(entry.name))][&kAddressee].insert(name);
    }
    // With an empty list no entry can match, so these two calls yield the files used for a blank
    // name and for a name without an entry; "X" stands for any such name.
    uses[faceFileName(c.faceDirectory, {}, "")][&kAddressee].insert("a player without a name");
    uses[faceFileName(c.faceDirectory, {}, "X")][&kAddressee].insert("a player without a face");
    for (const auto& [file, fileUses] : uses) checkFace(run, file, fileUses);
}

}  // namespace vren::records
