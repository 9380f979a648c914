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

// hh.mm, as the composer writes times in its message identifiers.
std::string hoursAndMinutes(const std::string& time) { return time.substr(0, 2) + "." + time.substr(3, 2); }

void putBack(Composer& c, const Draft& d) {
    c.state.subject = padded(d.subject, kSubjectWidth);
    for (int n = 1; n <= kMessageLines; ++n) {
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

// A draft file no composer of this kind can take: set aside, with one line.
void setAsideUnreadable(Composer& c, const FoundDraft& left) {
    const auto aside = c.draft.store->setAside(left.file, kUnreadableMark);
    const std::string why = left.tooLarge ? " is larger than any draft" : " is no draft this composer can read";
    c.platform.console.writeError("vrenmess: " + left.file.string() + why +
                                  (aside.empty() ? "" : "; it is kept as " + aside.string()) + "\n");
}

// Whether the left draft is this run's to offer: the same ties (its name
// says so, unless a hash met another) and the same addressee.
bool belongsHere(const Draft& left, const Composer& c) {
    return left.ties == c.draft.ties &&
           withoutTrailingBlanks(left.addressee) == withoutTrailingBlanks(c.state.playerNames[2]);
}

// Y restores the draft, which becomes this session's; any other key sets
// it aside, where it waits to be read back, and is offered no more.
void ask(Composer& c, const Draft& left, const std::filesystem::path& file) {
    const std::string question =
        restoreQuestion(left.addressee, left.savedDate, left.savedTime, currentDate(c.platform.clock));
    if (dialogPrompt(c, question, kQuestionColour, KeysAhead::answer) == "Y") {
        putBack(c, left);
        saveDraft(c);  // written as this session's before the left one goes
        c.draft.store->takeOver(file);
    } else {
        c.draft.store->setAside(file, kSetAsideMark);
    }
}

}  // namespace

void fillDraft(const Composer& c, Draft& d) {
    d.ties = c.draft.ties;
    d.savedDate = currentDate(c.platform.clock);
    d.savedTime = timeOfDay(c.platform.clock);
    d.addressee = c.state.playerNames[2];
    d.subject = c.draft.typing == DraftTyping::subject ? c.state.editText : c.state.subject;
    for (int n = 1; n <= kMessageLines; ++n) {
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
}

// The longest form that fits the frame: with the time on another day, then
// shorter words, then the date alone, then the name cut.
std::string restoreQuestion(std::string_view addressee, const std::string& savedDate, const std::string& savedTime,
                            const std::string& today) {
    const std::string name = withoutTrailingBlanks(addressee);
    const std::string at = hoursAndMinutes(savedTime);
    const std::string when = savedDate == today ? at : savedDate + " at " + at;
    const std::string day = savedDate == today ? at : savedDate;
    const std::string to = name.empty() ? "" : " to " + name;
    for (const std::string& question : {"Restore your message" + to + " of " + when + " ? (Y or N)",
                                        "Restore" + to + " of " + when + " ? (Y or N)",
                                        "Restore" + to + " of " + day + " ? (Y or N)"}) {
        if (question.size() <= kRestoreQuestionWidth) return question;
    }
    const std::string tail = " of " + day + " ? (Y or N)";
    return ("Restore" + to).substr(0, kRestoreQuestionWidth - tail.size()) + tail;
}

void offerDraft(Composer& c) {
    DraftStore* store = c.draft.store;
    if (!store) return;
    fillDraft(c, c.draft.base.emplace());
    const std::string prefix = draftFilePrefix(c.draft.ties);
    store->choose(prefix);
    store->forgetOldSetAside();
    for (const FoundDraft& left : store->claimLeftDrafts(prefix)) {
        const auto found = left.text ? parseDraft(*left.text) : std::nullopt;
        if (!found) {
            setAsideUnreadable(c, left);
        } else if (belongsHere(*found, c)) {
            ask(c, *found, left.file);
            break;  // one a run; the others wait for later ones
        }
    }
    store->releaseClaims();
}

void keepDraft(Composer& c) {
    DraftKeeping& k = c.draft;
    if (!k.store || !k.base) return;
    fillDraft(c, k.now);
    if (!holdsSomethingTyped(k.now, *k.base)) return k.store->remove();
    encodeDraftInto(k.now, k.text);
    k.store->keepTaking(k.text);
}

void saveDraft(Composer& c) {
    keepDraft(c);
    if (c.draft.store) c.draft.store->write();
}

void dropDraft(Composer& c) {
    if (c.draft.store) c.draft.store->remove();
}

TypingInto::TypingInto(Composer& c, DraftTyping typing)
    : c_(c), listening_(c, [](Composer& c, const FieldAfterKey& key) {
          c.draft.typingColumn = key.position;
          keepDraft(c);
      }) {
    c.draft.typing = typing;
}
TypingInto::~TypingInto() { c_.draft.typing = DraftTyping::nothing; }

}  // namespace vren
