#include "editor/unsent_draft.h"

#include "core/composer.h"
#include "core/dialog_prompt.h"
#include "core/field_widths.h"
#include "core/message_rows.h"
#include "core/text.h"
#include "editor/editor_screen.h"
#include "graphics/font_text.h"

namespace vren {
namespace {

constexpr int kQuestionColour = 14;

// hh.mm, as the composer writes times in its message identifiers.
std::string hoursAndMinutes(const std::string& time) { return time.substr(0, 2) + "." + time.substr(3, 2); }

// The field of `d` that is typed: the subject or the current line.
const std::string& typedField(const Draft& d, const Composer& c, DraftTyping typing) {
    return typing == DraftTyping::subject ? d.subject : d.lines[currentLine(c) - 1];
}
std::string& typedField(Draft& d, const Composer& c, DraftTyping typing) {
    return typing == DraftTyping::subject ? d.subject : d.lines[currentLine(c) - 1];
}
const std::string& typedField(const Draft& d, const Composer& c) { return typedField(d, c, c.draft.typing); }

// The same text, trailing blanks aside, without making copies.
bool sameText(std::string_view a, std::string_view b) {
    const auto end = [](std::string_view t) { return t.find_last_not_of(' ') + 1; };  // npos + 1 is 0
    return a.substr(0, end(a)) == b.substr(0, end(b));
}

void putBack(Composer& c, const Draft& d) {
    c.state.subject = padded(d.subject, kSubjectWidth);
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
        // Perhaps a later composer's: kept, out of the way of this run's draft.
        const auto aside = store->setAside(".unreadable");
        c.platform.console.writeError("vrenmess: " + store->file().string() + " is no draft this composer can read" +
                                      (aside.empty() ? "" : "; it is kept as " + aside.string()) + "\n");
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
    DraftKeeping& k = c.draft;
    if (!k.store || !k.base) return;
    if (k.typing == DraftTyping::nothing) {
        const Draft now = draftOf(c);
        if (sameMessage(now, *k.base)) return k.store->remove();  // back to the message the run began with
        return k.store->keep(encodeDraft(now));
    }
    // After a key: the typed field alone is new.
    const std::string& value = c.state.editText;
    if (!k.restChanged && sameText(value, typedField(*k.base, c))) return k.store->remove();
    const int column = k.typing == DraftTyping::messageLine ? k.typingColumn : c.state.cursorColumn;
    k.text.clear();
    appendEscapedDraftText(k.text, value);
    k.cursorText.clear();
    appendDraftCursorLine(k.cursorText, c.state.cursorRow, c.state.topOffset, static_cast<std::int16_t>(column));
    k.store->keep({k.pieces.before, k.text, k.pieces.after, k.cursorText});
}

void saveDraft(Composer& c) {
    keepDraft(c);
    if (c.draft.store) c.draft.store->write();
}

void dropDraft(Composer& c) {
    if (c.draft.store) c.draft.store->remove();
}

// The pieces of the draft around the field about to be typed; the rest of
// the message stays as it is until the field is left.
TypingInto::TypingInto(Composer& c, DraftTyping typing)
    : c_(c), listening_(c, [](Composer& c, const FieldAfterKey& key) {
          c.draft.typingColumn = key.position;
          keepDraft(c);
      }) {
    DraftKeeping& k = c.draft;
    k.typing = DraftTyping::nothing;
    if (k.store && k.base) {
        Draft rest = draftOf(c);
        k.pieces = draftPiecesAround(rest, typing, currentLine(c));
        typedField(rest, c, typing) = typedField(*k.base, c, typing);
        k.restChanged = !sameMessage(rest, *k.base);
    }
    k.typing = typing;
}
TypingInto::~TypingInto() { c_.draft.typing = DraftTyping::nothing; }

}  // namespace vren
