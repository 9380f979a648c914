// Reading the hand-over record at the start of a run. An ordinary run splits
// the incoming text into incomingLines; "NEW GAME" hands over to the setup.
#include "setup/handover.h"

#include "core/composer.h"
#include "setup/new_game.h"

namespace vren {
namespace {

constexpr char kSeparator = ':';
constexpr std::int16_t kIncomingLineSlots = 500;

// A missing or short file reads as zero bytes where it ends.
void readHandoverRecord(Composer& c) {
    RecordFile file(c.platform.files, HandoverRecord::kPath, HandoverRecord::kLength, FailingOperation::handoverOpen);
    c.handover.bytes = file.read(1, FailingOperation::handoverRead);
    c.handover.heldBytes = HandoverRecord::heldBytesIn(file.length(FailingOperation::handoverLength));
    c.platform.files.closeAllFiles();
    c.draft.ties.handover = handoverIdentity(c.handover);  // before a new-game setup writes it back
}

// The fields between the separators, in order, from line 1. The
// separator that would open a line past the last slot ends the split: the
// first 500 lines are kept and the rest of the text is ignored, so that a
// sender's text cannot stop the reply.
void splitIncomingText(Composer& c) {
    const std::string text = c.handover.fieldText(HandoverRecord::kMessageText);
    c.incomingLineCount = 1;
    c.incomingLines[1].clear();
    for (const char ch : text) {
        if (ch != kSeparator) {
            c.incomingLines[c.incomingLineCount] += ch;
            continue;
        }
        if (c.incomingLineCount == kIncomingLineSlots) return;
        ++c.incomingLineCount;
        c.incomingLines[c.incomingLineCount].clear();
    }
}

}  // namespace

Next processHandover(Composer& c) {
    readHandoverRecord(c);
    if (asksForNewGame(c.handover)) return runNewGameSetup(c);
    splitIncomingText(c);
    return Next::goOn;
}

}  // namespace vren
