#include "exchange/outgoing_message.h"

#include "exchange/message_id.h"
#include "platform/clock.h"
#include "platform/files/files.h"
#include "core/composer.h"
#include "core/text.h"
#include "core/config_file.h"

namespace vren {
namespace {

std::string messageBody(const EditorBuffer& buffer) {
    std::string body;
    for (int n = 1; n <= EditorBuffer::kLines; ++n) body += buffer.lines[n];
    return withoutTrailingBlanks(body);
}

// Carried from the incoming message, or made afresh from the clock and the
// next number of `random` when both are empty.
void fillDateAndId(const Composer& c, Random& random, OutgoingPieces& pieces) {
    if (c.carriedDate.empty() && c.carriedId.empty()) {
        pieces.datePiece = datePiece(currentDate(c.platform.clock));
        pieces.messageId = makeMessageId(c.platform.clock, random);
    } else {
        pieces.datePiece = c.carriedDate;
        pieces.messageId = c.carriedId;
    }
}

// Piece 9, which is entry 5 of the incoming lines once the write has set it.
constexpr std::string_view kPieceNine = "0";

}  // namespace

OutgoingPieces outgoingPieces(const Composer& c, std::string_view kind, std::string_view subject,
                              std::string_view sender, Random& random) {
    OutgoingPieces pieces;
    pieces.sender = sender;
    pieces.addressee = c.state.playerNames[2];
    pieces.subject = subject;
    pieces.kind = kind;
    fillDateAndId(c, random, pieces);
    return pieces;
}

// On a copy of the generator: the identifier made at the write has the same
// length, and the write still gets the next number.
OutgoingPieces previewPieces(const Composer& c, std::string_view kind, std::string_view subject,
                             std::string_view sender) {
    Random preview = c.platform.random;
    return outgoingPieces(c, kind, subject, sender, preview);
}

std::string datePiece(std::string_view date) {
    return std::string(date.substr(3, 2)) + "-" + std::string(date.substr(0, 2)) + "-" +
           std::string(date.substr(date.size() - 2));
}

std::string outgoingMessageText(const Composer& c, const OutgoingPieces& p) {
    const std::string sender = withoutTrailingBlanks(p.sender);
    const std::string addressee = withoutTrailingBlanks(p.addressee);
    return c.incomingLines[1] + ":" + c.incomingLines[2] + ":" + p.datePiece + ":" + p.messageId + ":" +
           std::string(kPieceNine) + ":" + p.kind + ":MESS=1" + ":" + sender + ":" + addressee + ":" +
           withoutTrailingBlanks(p.subject) + ":PLAY=2:" + sender + ":Y:" + addressee + ":Y:VRENMESS=" +
           messageBody(c.buffer) + ":STOP";
}

OutgoingFit outgoingFit(const Composer& c, const OutgoingPieces& pieces) {
    const int length = static_cast<int>(outgoingMessageText(c, pieces).size());
    const int editable =
        static_cast<int>(messageBody(c.buffer).size() + withoutTrailingBlanks(pieces.subject).size());
    return {length - OutgoingRecord::kTextWidth, length - editable - OutgoingRecord::kTextWidth};
}

void writeOutgoingMessage(Composer& c, std::string_view kind, std::string_view subject) {
    OutgoingRecord record;
    record.addresseeName = padded(c.state.playerNames[2], kPlayerNameWidth);
    record.messageKind = kind.empty() ? ' ' : kind[0];

    loadOwnPlayerName(c);
    c.incomingLines[5] = std::string(kPieceNine);
    const OutgoingPieces pieces = outgoingPieces(c, kind, subject, c.ownPlayerName, c.platform.random);
    record.outgoingText = padded(outgoingMessageText(c, pieces), OutgoingRecord::kTextWidth);

    // Replaced whole rather than written in place: a write that fails half-way
    // would leave a torn message that the game system sends as if it were whole.
    RecordFile file(c.platform.files, OutgoingRecord::kPath, OutgoingRecord::kRecordLength,
                    FailingOperation::messageOpen);
    file.replace(1, record.bytes(), FailingOperation::messageWrite);
    c.platform.files.closeAllFiles();
}

}  // namespace vren
