#include "drive_check.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "core/composer.h"
#include "core/config_file.h"
#include "core/handover_record.h"
#include "core/image_arrays.h"
#include "core/text.h"
#include "exchange/outgoing_message.h"
#include "graphics/faces.h"
#include "graphics/font_text.h"
#include "graphics/screen_setup.h"
#include "platform/run_end.h"
#include "run/start_up.h"
#include "setup/board_list.h"
#include "setup/handover.h"

namespace vren::records {
namespace {

constexpr int kGlyphSlotBytes = 2 * kGlyphSlotWords;
constexpr int kFontCellWidth = 6;
constexpr int kUnusedGlyphSlot = 39;
constexpr int kSubjectY = 212;
constexpr std::size_t kIncomingLineSlots = 500;

// Where the next band starts, or the screen's end: the rows a band covers.
int nextBandY(std::size_t band) {
    return band + 1 < kBackdropBands.size() ? kBackdropBands[band + 1].y : kScreenHeight;
}

const char* placeName(const FacePlace& place) { return place.player == 1 ? "the writer" : "the addressee"; }
const FacePlace& kWriter = kFacePlaces[0];
const FacePlace& kAddressee = kFacePlaces[1];

class SilentConsole final : public Console {
public:
    void writeOutput(std::string_view) override {}
    bool interactive() const override { return false; }
    void pauseBriefly() override {}
};

// The platform of a run that never shows anything and never gets a key.
struct CheckPlatform {
    explicit CheckPlatform(const std::filesystem::path& root) : files(root) {}
    Screen screen;
    NoKeys keys;
    Files files;
    FixedClock clock{LocalTime{}};
    Random random;
    SilentConsole console;
    Platform platform{screen, keys, files, clock, random, console};
};

class Checker {
public:
    Checker(const std::filesystem::path& root, const std::string& commandLine)
        : host_(root), composer_(host_.platform, formCommandLine({commandLine})) {}

    DriveReport run() {
        checkBackdrop();
        checkFont();
        const Configuration configuration = checkConfiguration();
        if (configuration != Configuration::unreadable) checkFaces(configuration);
        checkHandover();
        checkOutgoing();
        return std::move(report_);
    }

private:
    Files& files() { return host_.files; }

    std::filesystem::path hostPath(const std::string& dosPath) {
        try {
            return files().resolve(dosPath);
        } catch (const FailureStop&) {
            return {};
        }
    }

    void problem(const std::string& dosPath, std::string failure, std::string detail = {}) {
        report_.problems.push_back({dosPath, hostPath(dosPath), std::move(failure), std::move(detail)});
    }
    void note(const std::string& dosPath, std::string what) {
        report_.notes.push_back({dosPath, hostPath(dosPath), std::move(what), {}});
    }

    // Runs one step of the composer; a failure stop becomes a problem.
    template <typename Step>
    bool attempt(const std::string& dosPath, Step step, const std::string& detail = {}) {
        try {
            files().closeAllFiles();
            step();
            files().closeAllFiles();
            return true;
        } catch (const FailureStop& stop) {
            files().closeAllFiles();
            problem(dosPath, stop.text, detail);
            return false;
        }
    }

    bool existsOnDrive(const std::string& dosPath) {
        std::error_code ec;
        const std::filesystem::path path = hostPath(dosPath);
        return !path.empty() && std::filesystem::exists(path, ec);
    }

    bool checkBackdropDirectory() {
        const std::string& prefix = composer_.commandLine;
        const std::size_t last = prefix.find_last_of("\\/");
        if (last == std::string::npos) return true;
        const std::string directory = prefix.substr(0, last + 1);
        std::error_code ec;
        const std::filesystem::path path = hostPath(directory);
        if (!path.empty() && std::filesystem::is_directory(path, ec)) return true;
        problem(directory, path.empty() ? "Bad file name" : "Path not found",
                "the backdrop directory; no band can be loaded");
        return false;
    }

    void checkBand(std::size_t band) {
        const auto [name, y] = kBackdropBands[band];
        const std::string file = composer_.commandLine + name;
        ImageArray image(kBackdropBandWords);
        if (!attempt(file, [&] { files().loadImageFile(file, image); })) return;
        const int width = image.word(1), height = image.word(2);
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        const bool drawn = attempt(file, [&] { composer_.screen.drawImage(0, y, image, 1); },
                                   "the band is " + size + "; at row " + std::to_string(y) +
                                       " the screen holds at most 640 x " + std::to_string(kScreenHeight - y));
        if (!drawn) return;
        if (width < kScreenWidth || y + height < nextBandY(band)) {
            note(file, "the band is " + size + " and leaves part of rows " + std::to_string(y) + "-" +
                           std::to_string(nextBandY(band) - 1) + " black");
        }
    }

    void checkBackdrop() {
        if (!checkBackdropDirectory()) return;
        for (std::size_t band = 0; band < kBackdropBands.size(); ++band) checkBand(band);
    }

    static std::string glyphName(int slot) {
        for (int ch = 32; ch < 127; ++ch) {
            if (glyphSlot(static_cast<unsigned char>(ch)) == slot) return {'\'', static_cast<char>(ch), '\''};
        }
        return "slot " + std::to_string(slot);
    }

    void checkGlyph(int slot) {
        const std::size_t element = glyphElement(slot);
        const int width = composer_.glyphArray.word(element), height = composer_.glyphArray.word(element + 1);
        const std::string glyph = "glyph " + std::to_string(slot) + " (" + glyphName(slot) + ") is " +
                                  std::to_string(width) + " x " + std::to_string(height);
        if (width == 0 || height == 0) {
            note(kFontFile, glyph + ": the character draws nothing");
            return;
        }
        if (imageSizeBytes(width, height) > kGlyphSlotBytes) {
            problem(kFontFile, "the image runs past its glyph slot",
                    glyph + ": " + std::to_string(imageSizeBytes(width, height)) + " bytes, the slot holds 100");
        }
        if (width > kFontCellWidth) {
            problem(kFontFile, "the image runs into the next character's cell",
                    glyph + ": the cells are 6 pixels wide");
        }
        // Capital letters are drawn under the faces, everything on the subject line.
        const int y = slot <= 26 ? kFaceNameY : kSubjectY;
        if (y + height > kScreenHeight) {
            problem(kFontFile, "Illegal function call",
                    glyph + ": drawn at row " + std::to_string(y) + " it runs past row 349");
        }
    }

    void checkFont() {
        if (!attempt(kFontFile, [&] { files().loadImageFile(kFontFile, composer_.glyphArray); })) return;
        for (int slot = 1; slot <= kGlyphSlots; ++slot) {
            if (slot != kUnusedGlyphSlot) checkGlyph(slot);
        }
    }

    // A record file the run opens: a missing one it creates empty, which
    // leaves the run without the file's content; a missing directory stops it.
    bool recordFilePresent(const std::string& path, const std::string& whatTheRunLacks) {
        if (existsOnDrive(path)) return true;
        const std::string directory = path.substr(0, path.find_last_of('\\') + 1);
        std::error_code ec;
        if (!std::filesystem::is_directory(hostPath(directory), ec)) {
            problem(path, "Path not found", "there is no directory " + directory);
        } else {
            problem(path, "missing", whatTheRunLacks);
        }
        return false;
    }

    struct OpenedFile {
        std::int64_t length;
        bool readOnly;
    };

    // Opens a record file as the run does, reading record 1 into `record`
    // when given; nothing when the open fails, which is a problem then.
    std::optional<OpenedFile> openRecordFile(const std::string& path, int recordLength,
                                             std::string* record = nullptr) {
        OpenedFile opened{};
        if (!attempt(path, [&] {
                RecordFile file(files(), path, recordLength);
                opened = {file.length(), file.readOnly()};
                if (record) *record = file.read(1);
            })) {
            return std::nullopt;
        }
        return opened;
    }

    void readOnlyProblem(const std::string& path, const std::string& writtenBy) {
        problem(path, "Path/File access error", "the file is read-only, and " + writtenBy + " writes it");
    }

    // What the run finds in the configuration file: an absent one it
    // creates empty, so the faces are then the stock faces.
    enum class Configuration { absent, readable, unreadable };

    Configuration checkConfiguration() {
        const std::string path = ConfigRecord::kPath;
        if (!recordFilePresent(path, "the run creates it empty: no sender, no faces, no players or boards to choose")) {
            return Configuration::absent;
        }
        const auto opened = openRecordFile(path, ConfigRecord::kLength);
        if (!opened) return Configuration::unreadable;
        if (opened->length % ConfigRecord::kLength != 0) {
            note(path, std::to_string(opened->length) + " bytes, not a whole number of 80-byte records; the composer "
                       "reads " + std::to_string(recordCount(opened->length, ConfigRecord::kLength)));
        }
        if (opened->readOnly) note(path, "read-only: adding, changing or deleting a player would stop the run");
        if (!attempt(path, [&] { loadOwnPlayerName(composer_); })) return Configuration::unreadable;
        if (withoutTrailingBlanks(composer_.ownPlayerName).empty()) {
            problem(path, "no own-player record (A)", "messages go out without a sender");
        }
        return Configuration::readable;
    }

    // Who a face file is drawn for, at each place it is drawn at.
    using FaceUses = std::map<const FacePlace*, std::set<std::string>>;

    static std::string whose(const std::set<std::string>& players) {
        std::string text;
        for (const std::string& player : players) text += (text.empty() ? "face of " : ", ") + player;
        return text;
    }

    void checkFace(const std::string& file, const FaceUses& uses) {
        std::set<std::string> everyone;
        for (const auto& [place, players] : uses) everyone.insert(players.begin(), players.end());
        ImageArray image(kFaceImageWords);
        if (!attempt(file, [&] { files().loadImageFile(file, image); }, whose(everyone))) return;
        const std::string size = std::to_string(image.word(1)) + " x " + std::to_string(image.word(2));
        for (const auto& [place, players] : uses) {
            attempt(file, [&] { composer_.screen.drawImage(place->faceX, place->faceY, image, 1); },
                    whose(players) + ": the face is " + size + "; " + placeName(*place) + "'s place holds at most " +
                        std::to_string(kScreenWidth - place->faceX) + " x " +
                        std::to_string(kScreenHeight - place->faceY));
        }
    }

    void checkFaces(Configuration configuration) {
        std::vector<FaceEntry> list;
        if (configuration == Configuration::readable && !attempt(ConfigRecord::kPath, [&] {
                readFaceDirectory(composer_);
                list = loadFaceList(composer_);
            })) {
            return;
        }
        const std::string directory = composer_.faceDirectory;
        const std::string own = withoutTrailingBlanks(composer_.ownPlayerName);
        std::map<std::string, FaceUses> uses;  // by face file
        const std::string writer = own.empty() ? "the writer without a name" : own;
        uses[faceFileName(directory, list, centredName(own))][&kWriter].insert(writer);
        for (const FaceEntry& entry : list) {
            const std::string name = withoutTrailingBlanks(entry.name);
            if (name != own) uses[faceFileName(directory, list, centredName(entry.name))][&kAddressee].insert(name);
        }
        uses[faceFileName(directory, {}, "")][&kAddressee].insert("a player without a name");
        uses[faceFileName(directory, {}, "X")][&kAddressee].insert("a player without a face");
        for (const auto& [file, fileUses] : uses) checkFace(file, fileUses);
    }

    void checkNewGame() {
        if (!attempt(ConfigRecord::kPath, [&] { loadBoardList(composer_); })) return;
        if (composer_.list->listCount == 0) {
            problem(ConfigRecord::kPath, "no bulletin board (E or T record marked N)",
                    "the hand-over asks for a new game, and the player has no board to choose");
        }
        composer_.list.reset();
    }

    void checkHandover() {
        const std::string path = HandoverRecord::kPath;
        if (!recordFilePresent(path, "the run goes on as an ordinary run without what the game system hands over")) {
            return;
        }
        HandoverRecord record;
        const auto opened = openRecordFile(path, HandoverRecord::kLength, &record.bytes);
        if (!opened) return;
        if (opened->length < HandoverRecord::kLength) {
            problem(path, "short", std::to_string(opened->length) +
                                       " bytes of the record's 1676: the fields read NUL bytes from there");
        }
        if (asksForNewGame(record)) {
            if (opened->readOnly) readOnlyProblem(path, "the new-game setup");
            checkNewGame();
            return;
        }
        const std::string text = withoutTrailingBlanks(record.messageText());
        if (std::count(text.begin(), text.end(), ':') >= static_cast<std::ptrdiff_t>(kIncomingLineSlots)) {
            problem(path, "Subscript out of range", "the incoming text has more than 500 fields");
        }
    }

    // The run writes the accepted message last; failing there loses it.
    void checkOutgoing() {
        const std::string path = OutgoingRecord::kPath;
        if (!existsOnDrive(path)) return;
        const auto opened = openRecordFile(path, OutgoingRecord::kRecordLength);
        if (opened && opened->readOnly) readOnlyProblem(path, "accepting a message");
    }

    CheckPlatform host_;
    Composer composer_;
    DriveReport report_;
};

}  // namespace

DriveReport checkDrive(const std::filesystem::path& driveRoot, const std::string& commandLine) {
    return Checker(std::filesystem::absolute(driveRoot), commandLine).run();
}

std::string problemLine(const DriveProblem& problem) {
    std::string line = problem.dosPath;
    if (!problem.hostPath.empty()) line += " (" + problem.hostPath.string() + ")";
    line += ": " + problem.failure;
    if (!problem.detail.empty()) line += ": " + problem.detail;
    return line;
}

}  // namespace vren::records
