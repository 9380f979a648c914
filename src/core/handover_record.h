// The hand-over record: one record of 1676 bytes in \VREN\VREN-IN.DAT through
// which the game system tells the composer what to do. Held as its raw bytes,
// so that the ranges the composer does not use survive a write-back exactly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text.h"


namespace vren {

struct HandoverRecord {
    static constexpr int kLength = 1676;
    static constexpr const char* kPath = "\\VREN\\VREN-IN.DAT";

    struct Field {
        int offset;
        int width;
    };
    static constexpr Field kPacketFileName{0, 12};
    static constexpr Field kGameName{40, 25};
    static constexpr Field kFieldTwo{65, 25};
    static constexpr Field kMessageText{146, 1500};
    static constexpr Field kBoardC{1673, 3};

    std::string bytes = std::string(kLength, '\0');
    // How many of the bytes the file held: a missing or short file reads as
    // zero bytes past its end, which stand for the padding it lacks.
    int heldBytes = kLength;
    static int heldBytesIn(std::int64_t fileLength) {
        return static_cast<int>(std::clamp<std::int64_t>(fileLength, 0, kLength));
    }

    // The padding a short file lacks, as blanks: a record written back so
    // reads as the short one did ("NEW GAME" and nothing after it stays a
    // new game), where zero bytes would make it another.
    void padWhatTheFileLacked() {
        bytes.replace(heldBytes, kLength - heldBytes, kLength - heldBytes, ' ');
        heldBytes = kLength;
    }

    std::string get(Field f) const { return bytes.substr(f.offset, f.width); }
    // Copies at most the field's width and pads the rest with blanks.
    void set(Field f, std::string_view value) { bytes.replace(f.offset, f.width, padded(value, f.width)); }

    std::string packetFileName() const { return get(kPacketFileName); }
    std::string gameName() const { return get(kGameName); }
    std::string fieldTwo() const { return get(kFieldTwo); }
    std::string messageText() const { return get(kMessageText); }

    // A field's text without its trailing blanks, the bytes past the end of
    // the file read as blanks: they never reach a message. A NUL that the
    // file holds stays a NUL.
    std::string fieldText(Field f) const {
        const int held = std::clamp(heldBytes - f.offset, 0, f.width);
        return withoutTrailingBlanks(std::string_view(bytes).substr(f.offset, held));
    }
};

// gameName without trailing blanks (or what lies past the end of the file)
// is exactly "NEW GAME".
inline bool asksForNewGame(const HandoverRecord& record) {
    return record.fieldText(HandoverRecord::kGameName) == "NEW GAME";
}

}  // namespace vren
