/*
 * Gives unit tests a drive in a real temporary folder and a platform whose keys come from a
 * script, and checks how a run stops and what it drew. A test sets the keys with typeKeys before
 * it runs code that reads them, since each call replaces the keyboard's whole script. Screen text
 * is read back from pixels: textAt takes a cell's colour from textColourAt, then compares the cell
 * with glyphs that fontCells got by printing on a screen of its own.
 */
#include "test_platform.h"

#include "test_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace vren::test {

// A new folder of a random name, for its owner only (as mkdtemp makes it,
// on every host).
TempDrive::TempDrive() {
    std::random_device random;
    const auto folder = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "vren-drive-%08x", static_cast<unsigned>(random()));
        std::error_code ec;
        // create_directory returns false without an error when the name is already a directory, so
        // another random name is tried; a real error ends the loop at once.
        if (std::filesystem::create_directory(folder / name, ec)) {
            root_ = folder / name;
            std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
            return;
        }
        if (ec) break;
    }
    throw std::runtime_error("cannot make a temporary drive");
}

TempDrive::~TempDrive() {
    std::error_code ec;
    // A test may have taken rights away from the root; without them remove_all could not empty it.
    // The error_code forms keep the destructor from throwing.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
}

void TempDrive::write(std::string_view relative, std::string_view bytes) const {
    const auto file = path(relative);
    // An ofstream creates the file but not its folders.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDrive::write(std::string_view relative, const std::vector<std::uint8_t>& bytes) const {
    write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string TempDrive::read(std::string_view relative) const { return readWholeFile(path(relative)); }

bool TempDrive::exists(std::string_view relative) const { return std::filesystem::exists(path(relative)); }

void TempDrive::makeDirectory(std::string_view relative) const { std::filesystem::create_directories(path(relative)); }

TestPlatform::TestPlatform()
    : assembled_({.screen = screen, .backend = backend, .keys = keyboard_, .console = console,
                  .drive = drive.root(), .fixedClock = LocalTime{1993, 12, 24, 14, 5, 9, 0.0},
                  .currentDirectory = drive.root()}) {
    // An empty script, so that keyboard_.keys is not null if code reads a key before the test
    // types any.
    typeKeys("");
}

void TestPlatform::typeKeys(std::string_view script) {
    typeKeys(script, [this](const std::string& file) { shots.push_back(file); });
}

void TestPlatform::typeKeys(std::string_view script, ScriptKeyboard::ShotTaker takeShot) {
    keyboard_.keys = std::make_unique<ScriptKeyboard>(parseKeyScript(script), std::move(takeShot));
}

FailureStop expectFailure(const std::function<void()>& action) {
    try {
        action();
    } catch (const FailureStop& failure) {
        return failure;
    } catch (const KeyScriptEnded&) {
        ADD_FAILURE() << "the key script ran out instead of a failure";
    }
    // Also reached after a script that ran out, which then reports two failures and returns a
    // default FailureStop.
    ADD_FAILURE() << "no failure";
    return {};
}

void expectRunEnded(const std::function<bool()>& action) {
    try {
        if (!action()) ADD_FAILURE() << "the run did not end";
    } catch (const FailureStop& failure) {
        ADD_FAILURE() << "failure: " << failure.text;
    } catch (const KeyScriptEnded&) {
        ADD_FAILURE() << "the key script ran out before the run ended";
    }
}

int cellPixel(const Screen& screen, int row, int column, int dx, int dy, int page) {
    // Rows and columns count from 1: row 2, column 3 starts at x = 2 * kCellWidth, y =
    // kCellHeight.
    return screen.pixel((column - 1) * kCellWidth + dx, (row - 1) * kCellHeight + dy, page);
}

namespace {

// The text font's bits for each character, learnt by printing it once.
const std::vector<std::array<std::uint8_t, kCellWidth * kCellHeight>>& fontCells() {
    // Built on the first call and kept for later ones. Background 0 makes every nonzero pixel a
    // lit one.
    static const auto cells = [] {
        Screen s;
        std::vector<std::array<std::uint8_t, kCellWidth * kCellHeight>> out(256);
        s.setTextColors(15, 0);
        for (int ch = 0; ch < 256; ++ch) {
            s.moveCursor(1, 1);
            s.printText(std::string(1, static_cast<char>(ch)));
            for (int y = 0; y < kCellHeight; ++y) {
                for (int x = 0; x < kCellWidth; ++x) out[ch][y * kCellWidth + x] = s.pixel(x, y) ? 1 : 0;
            }
        }
        return out;
    }();
    return cells;
}

}  // namespace

int textColourAt(const Screen& screen, int row, int column) {
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            // Takes the first nonzero pixel, row by row, so it relies on a background of colour 0.
            if (const int p = cellPixel(screen, row, column, x, y)) return p;
        }
    }
    return -1;
}

std::string textAt(const Screen& screen, int row, int column, int length) {
    std::string out;
    for (int col = column; col < column + length; ++col) {
        const int colour = textColourAt(screen, row, col);
        char found = '?';
        // '?' also means "not found yet", and the lowest matching code wins. In a blank cell
        // colour is -1, so only a glyph without lit pixels fits, with the space (32) tried first.
        for (int ch = 32; ch < 256 && found == '?'; ++ch) {
            bool same = true;
            for (int i = 0; i < kCellWidth * kCellHeight && same; ++i) {
                const int p = cellPixel(screen, row, col, i % kCellWidth, i / kCellWidth);
                // Lit pixels must all have the one colour and the others must be 0, so a second
                // colour in the cell rules out a match.
                same = fontCells()[ch][i] ? p == colour : p == 0;
            }
            if (same) found = static_cast<char>(ch);
        }
        out += found;
    }
    return out;
}

}  // namespace vren::test
