// The exchange file through which VRENMESS.EXE, the DOS program that stands
// where a game system starts the composer, hands a call to the bridge
// (`vrenmess --bridge FOLDER`). dos/vrenmess.asm writes the same layout.
//
// \VRENMESS.XCH in the root of the DOS drive is 512 bytes in two halves.
// The DOS program creates it whole, with the call in the first half and
// zeros in the second; the bridge only ever rewrites the second half in
// place, because an emulator that keeps its own listing of the folder never
// sees a file the host creates, but it does see new contents of its own.
//
//   call (DOS side)                     answer (host side)
//   0   8  "VRENXCH1"                   256 8  "VRENANS1"
//   8   8  call id, 8 hex digits        264 8  the call id it answers
//   16  1  current drive letter         272 1  state: T taken, B busy, D done, R refused
//   17  1  folder length (0-64)         273 1  exit status
//   18  64 current folder ("GFX\SUB")   274 1  its complement (a torn read fails)
//   82  1  tail length (0-127)          275 1  heartbeat while T or B
//   83  127 command tail (" \GFX\")     276 236 zero
//   210 46 zero
//
// Every byte is accounted for: lengths within their fields, zeros after
// them and in the reserved bytes, so a damaged or hostile file is refused
// rather than half understood.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vren::bridge {

inline constexpr std::size_t kExchangeBytes = 512;
inline constexpr std::size_t kAnswerOffset = 256;
inline constexpr std::size_t kFolderMaxBytes = 64;
inline constexpr std::size_t kTailMaxBytes = 127;
// Its name in the drive root, as the DOS program writes it.
inline constexpr std::string_view kExchangeName = "VRENMESS.XCH";

enum class AnswerState : char { taken = 'T', busy = 'B', done = 'D', refused = 'R' };

// The call as the DOS program made it.
struct Call {
    std::string id;      // 8 hex digits
    char drive = 'C';    // the current drive
    std::string folder;  // the current folder below the drive root, "GFX\SUB"; empty at the root
    std::string tail;    // the command tail, exactly as DOS gave it
};

// What a look at the file found.
struct ExchangeRead {
    // The call id, where the file is whole enough to answer (even with a refusal).
    std::optional<std::string> id;
    // The host's answer already in the file for that id, if any.
    std::optional<AnswerState> answered;
    Call call;             // the call, when nothing is refused
    std::string refusal;   // why the file is refused, or empty
    bool wrongSize = false;  // refused for its length alone (it may still be being written)
};

ExchangeRead readExchange(std::string_view bytes);

// The 256 bytes of the answer half: `state` for the call `id`, with the
// exit status and the heartbeat.
std::string answerBytes(std::string_view id, AnswerState state, int status, unsigned char beat);

// The 512 bytes of a call as the DOS program writes it (the bench and the
// tests stand in for it with these).
std::string callBytes(const Call& call);

}  // namespace vren::bridge
