// The accepted message, stored as record 1 of \VREN\VREN-OUT.DAT for the game
// system: 1526 bytes (text, addressee, kind) at the start of a record of 1676.
// The bytes of the file from offset 1526 on are kept, and the file is
// replaced whole, so it holds either the old message or the whole new one.
#pragma once

#include <string>
#include <string_view>

#include "core/config_file.h"

namespace vren {

struct Composer;
class Random;

struct OutgoingRecord {
    static constexpr int kRecordLength = 1676;
    static constexpr int kTextWidth = 1500;
    static constexpr int kBytes = kTextWidth + kPlayerNameWidth + 1;  // 1526
    static constexpr const char* kPath = "\\VREN\\VREN-OUT.DAT";

    std::string outgoingText;   // 1500 characters
    std::string addresseeName;  // kPlayerNameWidth characters
    char messageKind = ' ';

    std::string bytes() const { return outgoingText + addresseeName + messageKind; }
};

// The parts of the message text that do not come straight from the state.
struct OutgoingPieces {
    std::string datePiece;
    std::string messageId;
    std::string sender;     // ownPlayerName
    std::string addressee;  // playerNames 2
    std::string subject;
    std::string kind;
};

// The message text, pieces 1 to 25 joined: entries 1 and 2 of the incoming
// lines, date, identifier, "0", kind, "MESS=1", sender, addressee, subject,
// "PLAY=2", sender, "Y", addressee, "Y", "VRENMESS=" + body, "STOP" (names
// and subject without trailing blanks, the body lines 1-19 run together
// without trailing blanks). Not yet cut to 1500.
std::string outgoingMessageText(const Composer& c, const OutgoingPieces& pieces);

// The date piece dd-mm-yy from a date mm-dd-yyyy.
std::string datePiece(std::string_view currentDate);

// The pieces of the message as the write takes them, with `sender` as the
// own player's name; a fresh date and identifier take the next number of
// `random`.
OutgoingPieces outgoingPieces(const Composer& c, std::string_view kind, std::string_view subject,
                              std::string_view sender, Random& random);
// As outgoingPieces, on a copy of the program's generator: the identifier
// has the length the write's will have, and no number is taken.
OutgoingPieces previewPieces(const Composer& c, std::string_view kind, std::string_view subject,
                             std::string_view sender);

// How far the message text of `pieces` runs past the 1500 characters of the
// record (0 or less: it fits), and how far the part that the player cannot
// edit (everything but the body and the subject) runs past them. A measure
// of what it is given: it reads no file and changes nothing.
struct OutgoingFit {
    int overByChars = 0;
    int fixedOverByChars = 0;
};
OutgoingFit outgoingFit(const Composer& c, const OutgoingPieces& pieces);

// Builds the record from the state and stores it; `kind` is "M" and `subject`
// the 60-character subject.
void writeOutgoingMessage(Composer& c, std::string_view kind, std::string_view subject);

}  // namespace vren
