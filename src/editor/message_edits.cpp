/*
 * Line edits change the EditorBuffer in place, while cursor steps work on a copy of the view and
 * return it. Line numbers count from 1, and at() throws on an index outside the arrays.
 */
#include "editor/message_edits.h"

#include "core/composer.h"
#include "core/message_rows.h"
#include "platform/letter_case.h"

namespace vren {
namespace {

std::string blankLine() { return std::string(EditorBuffer::kLineWidth, ' '); }

}  // namespace

void changeCase(EditorBuffer& buffer, int n) {
    std::string& line = buffer.lines.at(static_cast<std::size_t>(n));
    std::int16_t& flag = buffer.caseFlags.at(static_cast<std::size_t>(n));
    line = flag == 0 ? inCapitals(line) : inSmallLetters(line);
    flag = flag == 0 ? 1 : 0;
}

void deleteLine(EditorBuffer& buffer, int n) {
    for (int i = n; i <= EditorBuffer::kLines; ++i) buffer.lines.at(i) = buffer.lines.at(i + 1);
    buffer.lines[EditorBuffer::kOverflow] = blankLine();
}

void insertBlankLine(EditorBuffer& buffer, int n) {
    // Runs downwards for the same reason: with n = 18, 19 goes to 20, then 18 to 19.
    for (int i = EditorBuffer::kOverflow; i >= n && i >= 1; --i) buffer.lines.at(i) = buffer.lines.at(i - 1);
    buffer.lines.at(n) = blankLine();
}

void clearMessage(EditorBuffer& buffer) {
    for (int i = 1; i <= EditorBuffer::kOverflow; ++i) {
        buffer.lines[i] = blankLine();
        buffer.caseFlags[i] = 0;
    }
}

ViewStep lineAbove(EditorView view) {
    ViewStep step{view, false};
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

}  // namespace vren
