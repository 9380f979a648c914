// The draft of the unsent message, so that nothing typed is lost when the
// run ends from outside (core/draft.h holds the draft, platform/draft/draft_store.h
// its file). In the order of a run:
//   offerDraft    once the editor screen stands, before the first key: asks
//                 whether to restore the draft this drive and hand-over left
//   keepDraft     after every key of the line editor: the store holds the
//                 message with the line being typed, for a signal to write
//   saveDraft     where a line or the subject is left: written at once
//   dropDraft     when the message is sent or the quit confirmed
// The message as editing began is never kept: a draft exists only once the
// player has changed something.
#pragma once

#include <string>

#include "core/draft.h"
#include "editor/line_editor.h"

namespace vren {

struct Composer;

// The message as it stands, with what the line editor is typing in its place.
Draft draftOf(const Composer& c);

// The restore question for a draft saved at `savedDate` `savedTime`, asked
// on `today` (all as currentDate and timeOfDay give them).
std::string restoreQuestion(const std::string& savedDate, const std::string& savedTime, const std::string& today);

void offerDraft(Composer& c);
void keepDraft(Composer& c);
void saveDraft(Composer& c);
void dropDraft(Composer& c);

// Sets what the line editor types into for as long as it lives.
class TypingInto {
public:
    TypingInto(Composer& c, DraftTyping typing);
    ~TypingInto();
    TypingInto(const TypingInto&) = delete;
    TypingInto& operator=(const TypingInto&) = delete;

private:
    Composer& c_;
    ListeningToKeys listening_;
};

}  // namespace vren
