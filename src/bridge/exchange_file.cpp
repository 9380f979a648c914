// Reading the exchange file checks before it takes: the length first, then
// the marker and the id (so that even a refusal can be answered), then the
// host's half, then each field of the call against its length, the bytes
// after it, and what a DOS folder name may hold.
#include "bridge/exchange_file.h"

#include <algorithm>
#include <cstring>

namespace vren::bridge {
namespace {

constexpr std::string_view kCallMarker = "VRENXCH1";
constexpr std::string_view kAnswerMarker = "VRENANS1";
constexpr std::size_t kIdBytes = 8;
constexpr std::size_t kIdAt = 8;
constexpr std::size_t kDriveAt = 16;
constexpr std::size_t kFolderLengthAt = 17;
constexpr std::size_t kFolderAt = 18;
constexpr std::size_t kTailLengthAt = kFolderAt + kFolderMaxBytes;
constexpr std::size_t kTailAt = kTailLengthAt + 1;
constexpr std::size_t kCallEnd = kTailAt + kTailMaxBytes;
constexpr std::size_t kStateAt = kAnswerOffset + 16;
constexpr std::size_t kStatusAt = kStateAt + 1;
constexpr std::size_t kCheckAt = kStateAt + 2;
constexpr std::size_t kBeatAt = kStateAt + 3;
constexpr std::size_t kAnswerEnd = kBeatAt + 1;

bool allZero(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char ch) { return ch == '\0'; });
}

bool isHexDigit(char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'); }

bool validId(std::string_view id) { return std::all_of(id.begin(), id.end(), isHexDigit); }

// A field of `length` bytes in a slot of `slot` bytes at `at`; empty
// refusal when the length fits and the rest of the slot is zero.
std::string fieldRefusal(std::string_view bytes, std::size_t at, std::size_t slot, std::size_t length,
                         const char* what) {
    if (length > slot) {
        return std::string("its ") + what + " is " + std::to_string(length) + " bytes long, more than " +
               std::to_string(slot);
    }
    if (!allZero(bytes.substr(at + length, slot - length))) return std::string("bytes follow its ") + what;
    return {};
}

// What a DOS folder name may not hold: a component that is empty, "." or
// "..", control codes and the characters DOS refuses in names.
std::string folderRefusal(std::string_view folder) {
    std::size_t start = 0;
    while (start <= folder.size() && !folder.empty()) {
        const std::size_t end = std::min(folder.find('\\', start), folder.size());
        const std::string_view part = folder.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return "its folder has an empty, \".\" or \"..\" part";
        start = end + 1;
    }
    for (unsigned char ch : folder) {
        if (ch < 32 || ch == 127 || std::strchr("\"*/:<>?|", ch) != nullptr) {
            return "its folder holds a character no DOS name has";
        }
    }
    return {};
}

// The answer half: nothing yet (all zero), or an answer in its own layout.
std::string answerRefusal(std::string_view bytes, ExchangeRead& read) {
    const std::string_view half = bytes.substr(kAnswerOffset);
    if (allZero(half)) return {};
    const bool whole = half.substr(0, kAnswerMarker.size()) == kAnswerMarker &&
                       validId(bytes.substr(kAnswerOffset + kIdAt, kIdBytes)) &&
                       std::strchr("TBDR", bytes[kStateAt]) != nullptr && bytes[kStateAt] != '\0' &&
                       static_cast<unsigned char>(bytes[kStatusAt]) ==
                           static_cast<unsigned char>(~static_cast<unsigned char>(bytes[kCheckAt])) &&
                       allZero(bytes.substr(kAnswerEnd));
    if (!whole) return "its host half is damaged";
    if (bytes.substr(kAnswerOffset + kIdAt, kIdBytes) == *read.id) {
        read.answered = static_cast<AnswerState>(bytes[kStateAt]);
    }
    return {};
}

std::string callRefusal(std::string_view bytes, Call& call) {
    const char drive = bytes[kDriveAt];
    if (drive < 'A' || drive > 'Z') return "its drive is not a letter";
    call.drive = drive;
    const auto folderLength = static_cast<unsigned char>(bytes[kFolderLengthAt]);
    std::string refusal = fieldRefusal(bytes, kFolderAt, kFolderMaxBytes, folderLength, "folder");
    if (!refusal.empty()) return refusal;
    call.folder.assign(bytes.substr(kFolderAt, folderLength));
    refusal = folderRefusal(call.folder);
    if (!refusal.empty()) return refusal;
    const auto tailLength = static_cast<unsigned char>(bytes[kTailLengthAt]);
    refusal = fieldRefusal(bytes, kTailAt, kTailMaxBytes, tailLength, "command line");
    if (!refusal.empty()) return refusal;
    call.tail.assign(bytes.substr(kTailAt, tailLength));
    // A program's argument can hold no NUL; DOS ends the tail at the CR.
    if (call.tail.find_first_of(std::string_view("\0\r", 2)) != std::string::npos) {
        return "its command line holds a NUL or a CR";
    }
    // The game system passes a folder; a first word such as --help would
    // run one of the composer's own options instead of a composer.
    const std::size_t firstWord = call.tail.find_first_not_of(" \t");
    if (firstWord != std::string::npos && call.tail[firstWord] == '-') return "its command line begins with an option";
    if (!allZero(bytes.substr(kCallEnd, kAnswerOffset - kCallEnd))) return "its reserved bytes are not zero";
    return {};
}

}  // namespace

ExchangeRead readExchange(std::string_view bytes) {
    ExchangeRead read;
    if (bytes.size() != kExchangeBytes) {
        read.refusal = "it is " + std::to_string(bytes.size()) + " bytes long, not " + std::to_string(kExchangeBytes);
        read.wrongSize = true;
        return read;
    }
    if (bytes.substr(0, kCallMarker.size()) != kCallMarker) {
        read.refusal = "it does not begin as VRENMESS.EXE writes it";
        return read;
    }
    if (!validId(bytes.substr(kIdAt, kIdBytes))) {
        read.refusal = "its call id is not 8 hex digits";
        return read;
    }
    read.id = std::string(bytes.substr(kIdAt, kIdBytes));
    read.call.id = *read.id;
    read.refusal = answerRefusal(bytes, read);
    if (read.refusal.empty()) read.refusal = callRefusal(bytes, read.call);
    return read;
}

std::string answerBytes(std::string_view id, AnswerState state, int status, unsigned char beat) {
    std::string half(kExchangeBytes - kAnswerOffset, '\0');
    half.replace(0, kAnswerMarker.size(), kAnswerMarker);
    half.replace(kIdAt, kIdBytes, id.substr(0, kIdBytes));
    const auto code = static_cast<unsigned char>(status);
    half[kStateAt - kAnswerOffset] = static_cast<char>(state);
    half[kStatusAt - kAnswerOffset] = static_cast<char>(code);
    half[kCheckAt - kAnswerOffset] = static_cast<char>(static_cast<unsigned char>(~code));
    half[kBeatAt - kAnswerOffset] = static_cast<char>(beat);
    return half;
}

std::string callBytes(const Call& call) {
    std::string bytes(kExchangeBytes, '\0');
    bytes.replace(0, kCallMarker.size(), kCallMarker);
    bytes.replace(kIdAt, kIdBytes, call.id.substr(0, kIdBytes));
    bytes[kDriveAt] = call.drive;
    const std::string folder = call.folder.substr(0, kFolderMaxBytes);
    bytes[kFolderLengthAt] = static_cast<char>(folder.size());
    bytes.replace(kFolderAt, folder.size(), folder);
    const std::string tail = call.tail.substr(0, kTailMaxBytes);
    bytes[kTailLengthAt] = static_cast<char>(tail.size());
    bytes.replace(kTailAt, tail.size(), tail);
    return bytes;
}

}  // namespace vren::bridge
