/*
 * Changes the message's lines for the line commands, pastes and word wrap, works out scroll offset
 * and cursor row, and keeps the states that undo and redo return to. A paste is laid out by Flow
 * on trial, with shorter and shorter cuts tried if it is too long, and the buffer is written only
 * once the cut is settled. Lines count from 1, and the slot behind the last one takes what an
 * inserted line pushes out. Moving lines leaves the case flags where they are. The history works
 * apart from the buffer, on whole message states handed to it.
 */
#include "editor/message_edits.h"

#include <algorithm>

#include "core/composer.h"
#include "core/message_rows.h"
#include "core/text.h"
#include "platform/letter_case.h"

namespace vren {
namespace {

constexpr int kWidth = EditorBuffer::kLineWidth;

std::string blankLine() { return std::string(EditorBuffer::kLineWidth, ' '); }

bool isBlank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

// The last line after n, up to 19, that holds text; n when none does.
int lastWrittenAfter(const EditorBuffer& buffer, int n) {
    // Searching upwards from the last visible line makes the first hit the answer. Text in the
    // hidden overflow line does not count.
    for (int i = EditorBuffer::kLines; i > n; --i) {
        if (!isBlank(buffer.lines[i])) return i;
    }
    return n;
}

// Text laid out in lines of the message's width, the first line starting
// with a fixed head, word by word; and where the character at one offset of
// the text went (the cursor), or where typing would go on after the text.
class Flow {
public:
    Flow(std::string head, std::size_t cursorAt, std::size_t mostLines)
        : cursorAt_(cursorAt), mostLines_(mostLines), line_(std::move(head)) {}

    // Lays `text` out; false as soon as it takes more than mostLines lines.
    bool run(std::string_view text) {
        std::size_t i = 0;
        // Stops once mostLines_ lines are finished; the line still open is pushed after the loop
        // and makes the count one too many, which is how run reports failure.
        while (i < text.size() && lines_.size() < mostLines_) {
            if (text[i] == '\n') {
                newLine();
                ++i;
                continue;
            }
            const bool blank = text[i] == ' ';
            // A search that finds nothing gives npos, which min turns into the end of the text.
            const std::size_t end = std::min(blank ? text.find_first_not_of(' ', i) : text.find_first_of(" \n", i),
                                             text.size());
            if (blank) {
                blanks(i, end);
            } else {
                word(text, i, end);
            }
            i = end;
        }
        // Nothing follows the cursor, so blanks still pending count towards its column: head "ab"
        // and text "cd  " give 4 + 2 + 1 = 7.
        if (cursorAt_ >= text.size() && !cursor_) cursorHere(pendingBlanks_);
        lines_.push_back(std::move(line_));
        return lines_.size() <= mostLines_;
    }

    const std::vector<std::string>& lines() const { return lines_; }
    MessagePlace cursor() const { return cursor_.value_or(MessagePlace{}); }

private:
    void newLine() {
        lines_.push_back(std::move(line_));
        line_.clear();
        pendingBlanks_ = 0;
    }
    void cursorHere(std::size_t ahead) {
        const int column = static_cast<int>(line_.size() + ahead) + 1;
        // The line counts from 0 at the flow's first line. Behind a full line the cursor stands on
        // the last cell.
        cursor_ = MessagePlace{static_cast<int>(lines_.size()), std::min(column, kWidth)};
    }
    void blanks(std::size_t from, std::size_t to) {
        if (cursorAt_ == from) cursorHere(0);  // typing goes on right behind the paste
        pendingBlanks_ += to - from;
    }
    void word(std::string_view text, std::size_t from, std::size_t to) {
        const std::size_t length = to - from;
        // With 60 characters in the line and one blank pending, a word of 9 just fits (70) and one
        // of 10 starts a new line. The sum is taken again below because newLine drops the pending
        // blanks.
        const bool fits = line_.size() + pendingBlanks_ + length <= kWidth;
        if (!fits && !line_.empty()) newLine();
        if (line_.size() + pendingBlanks_ + length <= kWidth) line_.append(pendingBlanks_, ' ');
        pendingBlanks_ = 0;
        for (std::size_t i = from; i < to; ++i) {
            // Checked before the character is added, so a word of exactly 70 opens no empty line
            // behind it; one of 150 is cut into 70, 70 and 10.
            if (line_.size() == kWidth) newLine();  // a word longer than a line
            if (i == cursorAt_) cursorHere(0);
            line_ += text[i];
        }
    }

    std::size_t cursorAt_;
    std::size_t mostLines_;
    std::string line_;
    std::size_t pendingBlanks_ = 0;
    std::vector<std::string> lines_;
    std::optional<MessagePlace> cursor_;
};

// Where each word of the paste ends: the places the paste may be cut.
std::vector<std::size_t> wordEnds(std::string_view text) {
    // For "ab  cd" these are the offsets 2 and 6, each just behind a word.
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool inWord = text[i] != ' ' && text[i] != '\n';
        const bool wordEnds = i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n';
        if (inWord && wordEnds) ends.push_back(i + 1);
    }
    return ends;
}

// The characters left out behind a cut: no line breaks, no blanks at the cut.
int leftOutBehind(std::string_view rest) {
    const std::size_t first = rest.find_first_not_of(" \n");
    if (first == std::string_view::npos) return 0;
    return static_cast<int>(std::count_if(rest.begin() + static_cast<std::ptrdiff_t>(first), rest.end(),
                                          [](char ch) { return ch != '\n'; }));
}

}  // namespace

void changeCase(EditorBuffer& buffer, int n) {
    std::string& line = buffer.lines.at(static_cast<std::size_t>(n));
    std::int16_t& flag = buffer.caseFlags.at(static_cast<std::size_t>(n));
    // The flag alone picks the direction, not the letters in the line, so a line in mixed case
    // comes back in small letters after two calls.
    line = flag == 0 ? inCapitals(line) : inSmallLetters(line);
    flag = flag == 0 ? 1 : 0;
}

void deleteLine(EditorBuffer& buffer, int n) {
    // Going upwards in number, each line is read before it is overwritten. The last step brings
    // the overflow line back into view.
    for (int i = n; i <= EditorBuffer::kLines; ++i) buffer.lines.at(i) = buffer.lines.at(i + 1);
    buffer.lines[EditorBuffer::kOverflow] = blankLine();
}

void insertBlankLine(EditorBuffer& buffer, int n) {
    // Goes from the bottom up so that no line is overwritten before it is copied; i >= 1 keeps i -
    // 1 from falling below slot 0.
    for (int i = EditorBuffer::kOverflow; i >= n && i >= 1; --i) buffer.lines.at(i) = buffer.lines.at(i - 1);
    buffer.lines.at(n) = blankLine();
}

void clearMessage(EditorBuffer& buffer) {
    for (int i = 1; i <= EditorBuffer::kOverflow; ++i) {
        buffer.lines[i] = blankLine();
        buffer.caseFlags[i] = 0;
    }
}

PasteResult pasteIntoMessage(EditorBuffer& buffer, MessagePlace at, std::string_view text) {
    const int n = at.line;
    const std::size_t column = static_cast<std::size_t>(std::clamp(at.column, 1, kWidth));
    const std::string line = padded(buffer.lines[n], kWidth);
    const std::string head = line.substr(0, column - 1);
    // Without this the padding behind the text would flow on as if it had been typed.
    const std::string tail = withoutTrailingBlanks(line.substr(column - 1));
    const auto mostLines = static_cast<std::size_t>(1 + EditorBuffer::kLines - lastWrittenAfter(buffer, n));
    // A paste cut after a word keeps a blank between it and what stood
    // behind the cursor, where the whole paste would go on as it was typed.
    const auto flowUpTo = [&](std::size_t cut) {
        Flow flow(head, cut, mostLines);
        const bool cutShort = cut > 0 && cut < text.size() && !tail.empty();
        const bool fits = flow.run(std::string(text.substr(0, cut)) + (cutShort ? " " : "") + tail);
        return std::pair{fits, flow};
    };
    std::size_t cut = text.size();
    if (!flowUpTo(cut).first) {
        // The longest run of whole words that fits; none always fits.
        const std::vector<std::size_t> ends = wordEnds(text);
        // The search halves the list, so it relies on the cuts that fit all standing before those
        // that do not.
        const auto firstTooLong = std::partition_point(ends.begin(), ends.end(),
                                                       [&](std::size_t end) { return flowUpTo(end).first; });
        cut = firstTooLong == ends.begin() ? 0 : *(firstTooLong - 1);
    }
    const Flow flow = flowUpTo(cut).second;
    const int added = static_cast<int>(flow.lines().size()) - 1;
    for (int i = EditorBuffer::kOverflow; i > n + added; --i) buffer.lines[i] = buffer.lines[i - added];
    for (int i = 0; i <= added; ++i) buffer.lines[n + i] = padded(flow.lines()[i], kWidth);
    const MessagePlace cursor = flow.cursor();
    return {{n + cursor.line, cursor.column}, leftOutBehind(text.substr(cut))};
}

std::optional<MessagePlace> wrapWord(EditorBuffer& buffer, int n, char typed) {
    if (n >= EditorBuffer::kLines) return std::nullopt;
    const std::string line = padded(buffer.lines[n], kWidth);
    const std::size_t lastBlank = line.find_last_of(' ');
    if (typed != ' ' && lastBlank == std::string::npos) return std::nullopt;
    // With the last blank at offset 64, the word starts at 65: five letters move, the typed one
    // makes six, and the cursor goes to column 7.
    const std::size_t wordStart = typed == ' ' ? line.size() : lastBlank + 1;
    const bool nextHoldsText = !isBlank(buffer.lines[n + 1]);
    if (nextHoldsText && lastWrittenAfter(buffer, n) == EditorBuffer::kLines) return std::nullopt;
    if (nextHoldsText) insertBlankLine(buffer, n + 1);
    const std::string word = line.substr(wordStart) + (typed == ' ' ? "" : std::string(1, typed));
    buffer.lines[n] = padded(line.substr(0, wordStart), kWidth);
    buffer.lines[n + 1] = padded(word, kWidth);
    return MessagePlace{n + 1, std::min(static_cast<int>(word.size()) + 1, kWidth)};
}

EditorView viewShowing(EditorView view, int line) {
    const int top = std::clamp(static_cast<int>(view.topOffset), line - kMessageRows, line - 1);
    view.topOffset = static_cast<std::int16_t>(std::clamp(top, 0, static_cast<int>(kMostScrolled)));
    view.cursorRow = static_cast<std::int16_t>(kFirstMessageRow + line - 1 - view.topOffset);
    return view;
}

ViewStep lineAbove(EditorView view) {
    ViewStep step{view, false};
    // On the top row the text moves and the cursor row stays; both tests read the old view, so one
    // call does one or the other, or nothing at the very top.
    if (view.cursorRow == kFirstMessageRow && view.topOffset > 0) {
        --step.view.topOffset;
        step.scrolled = true;
    }
    if (view.cursorRow > kFirstMessageRow) --step.view.cursorRow;
    return step;
}

ViewStep lineBelow(EditorView view) {
    ViewStep step{view, false};
    if (view.cursorRow == kLastMessageRow && view.topOffset < kMostScrolled) {
        ++step.view.topOffset;
        step.scrolled = true;
    }
    if (view.cursorRow < kLastMessageRow) ++step.view.cursorRow;
    return step;
}

std::string pasteNote(int pastLastLine, int notTypable) {
    const auto characters = [](int n) { return std::to_string(n) + (n == 1 ? " character" : " characters"); };
    if (pastLastLine > 0 && notTypable > 0) {
        return "Line 19 is full: " + characters(pastLastLine) + " left out, " + std::to_string(notTypable) +
               " not typable";
    }
    if (pastLastLine > 0) return "Line 19 is full: " + characters(pastLastLine) + " of the paste left out";
    if (notTypable > 0) return characters(notTypable) + " of the paste cannot be typed: left out";
    return {};
}

EditHistory::EditHistory(MessageState start) { steps_.push_back({std::move(start), {}}); }

void EditHistory::record(const MessageState& now, CursorPlace where) {
    // Returning here also keeps the undone changes, so redo still works after a record that
    // changes nothing.
    if (now == steps_[current_].message) return;
    steps_.resize(current_ + 1);  // the changes undone are gone
    steps_.push_back({now, where});
    ++current_;
    // The start is not counted as a change and is not erased. Taking out the step behind it shifts
    // the rest down, so current_ moves back to stay on the newest.
    if (steps_.size() > kMostChanges + 1) {
        steps_.erase(steps_.begin() + 1);  // undoing the oldest change left goes back to the start
        --current_;
    }
}

std::optional<EditHistory::Step> EditHistory::undo() {
    if (current_ == 0) return std::nullopt;
    --current_;
    // The message is the one before the change, the place that of the change itself. After changes
    // A and B, undo gives the message after A with the cursor where B was made.
    return Step{steps_[current_].message, steps_[current_ + 1].where};
}

std::optional<EditHistory::Step> EditHistory::redo() {
    if (current_ + 1 == steps_.size()) return std::nullopt;
    ++current_;
    return steps_[current_];
}

}  // namespace vren
