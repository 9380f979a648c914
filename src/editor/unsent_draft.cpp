#include "editor/unsent_draft.h"

#include "core/composer.h"
#include "core/dialog_prompt.h"
#include "core/message_rows.h"
#include "core/text.h"
#include "editor/editor_screen.h"
#include "graphics/font_text.h"

namespace vren {
namespace {

constexpr int kQuestionColour = 14;

// hh.mm, as the composer writes times in its message identifiers.
std::string hoursAndMinutes(const std::string& time) { return time.substr(0, 2) + "." + time.substr(3, 2); }

void putBack(Composer& c, const Draft& d) {
    c.state.subject = padded(d.subject, 60);
    for (int n = 1; n <= Draft::kLines; ++n) {
        c.buffer.lines[n] = d.lines[n - 1];
        c.buffer.caseFlags[n] = d.caseFlags[n - 1];
    }
    c.buffer.lines[EditorBuffer::kOverflow] = std::string(EditorBuffer::kLineWidth, ' ');
    c.state.cursorRow = d.cursorRow;
    c.state.topOffset = d.topOffset;
    c.state.cursorColumn = d.cursorColumn;
    showMessageLines(c);
    drawSubject(c);
    c.screen.copyPage(0, 1);
}

}  // namespace

Draft draftOf(const Composer& c) {
    Draft d;
    d.ties = c.draft.ties;
    d.savedDate = currentDate(c.platform.clock);
    d.savedTime = timeOfDay(c.platform.clock);
    d.addressee = c.state.playerNames[2];
    d.subject = c.draft.typing == DraftTyping::subject ? c.state.editText : c.state.subject;
    for (int n = 1; n <= Draft::kLines; ++n) {
        d.lines[n - 1] = c.buffer.lines[n];
        d.caseFlags[n - 1] = c.buffer.caseFlags[n];
    }
    d.cursorRow = c.state.cursorRow;
    d.topOffset = c.state.topOffset;
    d.cursorColumn = c.state.cursorColumn;
    if (c.draft.typing == DraftTyping::messageLine) {
        d.lines[currentLine(c) - 1] = c.state.editText;
        d.cursorColumn = static_cast<std::int16_t>(c.draft.typingColumn);
    }
    return d;
}

std::string restoreQuestion(const std::string& savedDate, const std::string& savedTime, const std::string& today) {
    if (savedDate == today) return "Restore the message you were writing at " + hoursAndMinutes(savedTime) + " ? (Y or N)";
    return "Restore your message of " + savedDate + " at " + hoursAndMinutes(savedTime) + " ? (Y or N)";
}

void offerDraft(Composer& c) {
    DraftStore* store = c.draft.store;
    if (!store) return;
    c.draft.base = draftOf(c);
    store->choose(draftFileName(c.draft.ties));
    const auto text = store->read();
    if (!text) return;
    const auto found = parseDraft(*text);
    if (!found) {
        c.platform.console.writeError("vrenmess: " + store->file().string() + " is no draft of an unsent message\n");
        return;
    }
    if (found->ties != c.draft.ties) return;  // another drive's or hand-over's: it waits for its own
    const std::string question = restoreQuestion(found->savedDate, found->savedTime, currentDate(c.platform.clock));
    if (dialogPrompt(c, question, kQuestionColour) == "Y") {
        putBack(c, *found);
        saveDraft(c);
    } else {
        store->remove();
    }
}

void keepDraft(Composer& c) {
    DraftStore* store = c.draft.store;
    if (!store || !c.draft.base) return;
    const Draft now = draftOf(c);
    if (!sameMessage(now, *c.draft.base)) {
        store->keep(encodeDraft(now));
    } else if (store->keeps()) {
        store->remove();  // back to the message the run began with
    }
}

void saveDraft(Composer& c) {
    keepDraft(c);
    if (c.draft.store) c.draft.store->write();
}

void dropDraft(Composer& c) {
    if (c.draft.store) c.draft.store->remove();
}

TypingInto::TypingInto(Composer& c, DraftTyping typing) : c_(c) { c_.draft.typing = typing; }
TypingInto::~TypingInto() { c_.draft.typing = DraftTyping::nothing; }

}  // namespace vren
