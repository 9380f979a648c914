// The hand-over record: one record of 1676 bytes in \VREN\VREN-IN.DAT through
// which the game system tells the composer what to do. Held as its raw bytes,
// so that the ranges the composer does not use survive a write-back exactly.
#pragma once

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

    std::string get(Field f) const { return bytes.substr(f.offset, f.width); }
    // Copies at most the field's width and pads the rest with blanks.
    void set(Field f, std::string_view value) { bytes.replace(f.offset, f.width, padded(value, f.width)); }

    std::string packetFileName() const { return get(kPacketFileName); }
    std::string gameName() const { return get(kGameName); }
    std::string fieldTwo() const { return get(kFieldTwo); }
    std::string messageText() const { return get(kMessageText); }
};

// A field of the record without its trailing blanks. A missing or short file
// reads as zero bytes where it ends; those NULs stand for the padding the
// file lacks and are removed with the blanks, so they never reach a message.
inline std::string handoverFieldText(std::string_view field) {
    return std::string(withoutBlanks(field, BlankEnds::trailing, std::string_view(" \0", 2)));
}

// gameName without trailing blanks is exactly "NEW GAME".
inline bool asksForNewGame(const HandoverRecord& record) {
    return handoverFieldText(record.gameName()) == "NEW GAME";
}

}  // namespace vren
