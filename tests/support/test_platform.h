// A platform for unit tests: the memory screen, keys from a key script, a
// temporary drive that is removed afterwards, a fixed clock and a console
// that records what the program writes.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/keys/key_script.h"
#include "platform/assembled_platform.h"
#include "platform/run_end.h"

namespace vren::test {

class RecordingConsole final : public Console {
public:
    void writeOutput(std::string_view text) override { output += text; }
    void writeError(std::string_view text) override { errors += text; }
    bool interactive() const override { return interactiveConsole; }
    void pauseBriefly() override {}
    std::string output;
    std::string errors;  // standard error
    bool interactiveConsole = false;
};

// A temporary directory that stands for the drive root.
class TempDrive {
public:
    TempDrive();
    ~TempDrive();
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // A host path below the root, "/" separated ("VREN/VREN-IN.DAT").
    std::filesystem::path path(std::string_view relative) const { return root_ / relative; }
    // Writes a file, creating its directories.
    void write(std::string_view relative, std::string_view bytes) const;
    void write(std::string_view relative, const std::vector<std::uint8_t>& bytes) const;
    std::string read(std::string_view relative) const;
    bool exists(std::string_view relative) const;
    void makeDirectory(std::string_view relative) const;

private:
    std::filesystem::path root_;
};

// A backend for unit tests: counts the presents, and lets a failure wait for
// a key exactly when the console is interactive.
class TestBackend final : public Backend {
public:
    Keyboard* deviceKeyboard() override { return nullptr; }
    void present() override { ++presents; }
    void restore() override {}
    bool failureWaitsForKey(bool console) const override { return console; }
    int presents = 0;
};

class TestPlatform {
public:
    TestPlatform();

    // Replaces the keys with those of a key script (DESIGN syntax); its shots
    // are named in `shots`, or go to `takeShot`.
    void typeKeys(std::string_view script);
    void typeKeys(std::string_view script, ScriptKeyboard::ShotTaker takeShot);

    TempDrive drive;
    Screen screen;
    RecordingConsole console;
    TestBackend backend;
    std::vector<std::string> shots;  // files named in {SHOT} so far

private:
    class SwitchableKeyboard final : public Keyboard {
    public:
        std::string readKey() override { return keys->readKey(); }
        PastedText takePaste() override { return keys->takePaste(); }
        std::unique_ptr<Keyboard> keys;
    };
    SwitchableKeyboard keyboard_;
    AssembledPlatform assembled_;

public:
    Platform& platform() { return assembled_.platform(); }
    Files& files = assembled_.files;
    Random& random = assembled_.random;
    const Clock& clock = assembled_.platform().clock;
};

// Runs `action` and returns the failure it stopped with; fails the test when
// it ends any other way.
FailureStop expectFailure(const std::function<void()>& action);
// Runs `action`, expecting it to end the run normally: to return, and to
// return true (the step it runs says the run ends), where no failure or
// other end was thrown.
void expectRunEnded(const std::function<bool()>& action);

// The colour index of text cell (row, column) pixel (dx, dy).
int cellPixel(const Screen& screen, int row, int column, int dx, int dy, int page = 0);
// What the text cells of a row show, read back through the text font; '?'
// where a cell matches no character in a single foreground colour.
std::string textAt(const Screen& screen, int row, int column, int length);
// The foreground colour of a text cell (the colour of its lit pixels), or -1
// for a cell with no lit pixel.
int textColourAt(const Screen& screen, int row, int column);

}  // namespace vren::test
