// The draft of an unsent message: what the player has written so far, kept
// outside the drive so that a hang-up, a kill or a closed window loses
// nothing. A draft belongs to one drive and one hand-over record; the next
// run on the same drive with the same record offers it back.
//
// Its file is text, one "name = value" line each, so a player can read it:
//
//   vrenmess draft 1
//   drive = /srv/pbm
//   handover = 3f2a9c0d81e4b756
//   saved = 12-24-1993 14:05:09
//   addressee = DESMOND
//   subject = THE NORTH GATE
//   line 1 = 0 Dear Desmond,
//   ...
//   line 19 = 0
//   cursor = 4 0 1
//
// A value runs to the end of its line, blanks included; a byte outside the
// printable ASCII range, and the backslash, is written \xNN. `cursor` is the
// cursor row, the lines scrolled above the first row and the column; each
// `line` starts with its case flag. The file comes from outside the program
// (anyone may edit it), so parseDraft refuses anything it would not write.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/handover_record.h"
#include "core/message_geometry.h"

namespace vren {

// What ties a draft to a run: the drive's host path and the hand-over
// record's identity (handoverIdentity).
struct DraftTies {
    std::string drive;
    std::string handover;
    bool operator==(const DraftTies&) const = default;
};

// What the line editor is typing into, for the draft: the field being
// typed is taken in its place after every key.
enum class DraftTyping { nothing, messageLine, subject };

struct Draft {
    DraftTies ties;
    std::string savedDate;  // mm-dd-yyyy
    std::string savedTime;  // hh:mm:ss
    std::string addressee;
    std::string subject;
    std::array<std::string, kMessageLines> lines{};  // lines 1 to 19
    std::array<std::int16_t, kMessageLines> caseFlags{};
    std::int16_t cursorRow = 4;
    std::int16_t topOffset = 0;
    std::int16_t cursorColumn = 1;
    bool operator==(const Draft&) const = default;
};

// The hand-over record's identity: 16 hex digits of a hash of its bytes as
// read at the start of the run, the padding a short file lacks as blanks.
// The new-game setup writes packetFileName and boardC back into the record
// (whole, so padded); those two fields are left out of a new-game record's
// identity, so a run stopped after the setup finds its draft again. Whether the record asks for a new game is decided as the run
// decides it, from the bytes the file held.
std::string handoverIdentity(const HandoverRecord& asRead);

// What the names of the draft files of these ties start with: "draft-" and
// 16 hex digits. Each session adds its own tag ("-" and 8 hex digits) and
// ".txt", so that two sessions on one drive and hand-over never write over
// each other's draft.
std::string draftFilePrefix(const DraftTies& ties);

std::string encodeDraft(const Draft& draft);
// The same text into `out`, whose room is used again: after every key.
void encodeDraftInto(const Draft& draft, std::string& out);
// nullopt for anything encodeDraft does not write: another version, a
// missing, repeated or unknown name, a number out of its range, a text
// longer than its field, a malformed \x escape.
std::optional<Draft> parseDraft(std::string_view text);

// Whether two drafts hold the same message: subject, lines and case flags,
// trailing blanks aside (the line editor pads every line it leaves), and
// the time, the cursor and the ties aside.
bool sameMessage(const Draft& a, const Draft& b);

// Whether `now` holds something the player typed: it differs from the
// message as editing began (`base`), and not only by blanking it (every
// line blank, and the subject blank or as it began).
bool holdsSomethingTyped(const Draft& now, const Draft& base);

}  // namespace vren
