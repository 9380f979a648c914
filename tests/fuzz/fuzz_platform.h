// What the fuzz targets share: a drive in a temporary directory that starts
// as a copy of the sample drive, a composer on a memory screen with no keys,
// and the bytes of an input as the types the parsers take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/composer.h"
#include "platform/keys/key_script.h"
#include "platform/assembled_platform.h"

namespace vren::fuzz {

// The drive of this process: made on first use, a copy of the sample drive,
// removed when the process ends.
const std::filesystem::path& fuzzDrive();
// Writes `bytes` to the file at `relative` ("VREN/VREN-IN.DAT") of the drive.
void writeDriveFile(std::string_view relative, std::string_view bytes);
std::string readDriveFile(std::string_view relative);
// Puts back the file at `relative` as the sample drive has it.
void restoreDriveFile(std::string_view relative);

// A composer after its start-up steps, on a fresh memory screen, with a
// keyboard that has no keys: waiting for one ends the run (KeyScriptEnded).
class FuzzComposer {
public:
    FuzzComposer();

private:
    Screen screen_;
    std::unique_ptr<Backend> backend_;
    SilentConsole console_;
    ScriptKeyboard keyboard_;
    AssembledPlatform platform_;

public:
    Composer c;
};

// Runs `action`; the ends a run may take (a normal end, a failure stop, the
// keys running out) return whether it was a failure stop.
bool endsInFailureStop(const std::function<void()>& action);

// Stops the fuzzer with `what` when `holds` is false: a finding.
void require(bool holds, std::string_view what);

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
inline std::span<const std::uint8_t> asBytes(const std::uint8_t* data, std::size_t size) { return {data, size}; }

}  // namespace vren::fuzz
