// The draft of the unsent message, so that nothing typed is lost when the
// run ends from outside (core/draft.h holds the draft, platform/draft/
// draft_store.h its files). The draft is built whole from the editor's state
// whenever that changes. In the order of a run:
//   offerDraft    once the editor screen stands: asks whether to restore a
//                 draft that an ended session left for this drive, hand-over
//                 and addressee; the next key answers
//   keepDraft     after every key of the line editor (TypingInto listens):
//                 the store holds the message with the field being typed
//   saveDraft     where a line or the subject is left: written at once
//   dropDraft     when the message is sent or the quit confirmed
// A draft is kept only while it holds something typed (holdsSomethingTyped).
#pragma once

#include <string>

#include "core/draft.h"
#include "editor/line_editor.h"

namespace vren {

struct Composer;

// The message as it stands into `d` (its room used again), with what the
// line editor is typing in its place.
void fillDraft(const Composer& c, Draft& d);

// The restore question for a draft to `addressee` saved at `savedDate`
// `savedTime`, asked on `today` (all as currentDate and timeOfDay give
// them): at most kRestoreQuestionWidth characters, the frame's inside.
inline constexpr std::size_t kRestoreQuestionWidth = 64;
std::string restoreQuestion(std::string_view addressee, const std::string& savedDate, const std::string& savedTime,
                            const std::string& today);

void offerDraft(Composer& c);
void keepDraft(Composer& c);
void saveDraft(Composer& c);
void dropDraft(Composer& c);

// Sets what the line editor types into for as long as it lives, and keeps
// the draft after each of its keys.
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
