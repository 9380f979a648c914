#include "exchange/import.h"

#include "graphics/font_text.h"
#include "core/composer.h"
#include "core/handover_record.h"
#include "core/message_rows.h"
#include "core/text.h"

namespace vren {
namespace {

constexpr std::size_t kQuotedLength = 1330;
constexpr std::size_t kSliceLength = kMessageLineWidth;
constexpr std::size_t kQuotedPart = 68;
const std::string kMessageMark = "MESS=";
const std::string kTextMark = "VRENMESS=";

bool blankOrEmpty(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// An incoming line by number. Past entry 500 the table ends and a line reads
// as empty, as the entries after the last stored line do: a message line near
// the end of a long incoming text gives empty names instead of a stop.
const std::string& incomingLine(const Composer& c, int n) {
    static const std::string kNone;
    if (n < 0 || n >= static_cast<int>(c.incomingLines.size())) return kNone;
    return c.incomingLines[n];
}

// The first of entries 1 to incomingLineCount for which `found` holds, or 0.
template <typename Test>
int firstLine(const Composer& c, Test found) {
    for (int n = 1; n <= c.incomingLineCount; ++n) {
        if (found(incomingLine(c, n))) return n;
    }
    return 0;
}

void clearLines(Composer& c) {
    for (int n = 1; n <= EditorBuffer::kOverflow; ++n) {
        c.buffer.lines[n] = std::string(EditorBuffer::kLineWidth, ' ');
        c.buffer.caseFlags[n] = 0;
    }
}

void takePlayersAndSubject(Composer& c, int messageLine) {
    // The sender of the incoming message is the addressee of the reply.
    c.state.playerNames[1] = incomingLine(c, messageLine + 2);
    c.state.playerNames[2] = incomingLine(c, messageLine + 1);
    // The sender controls the subject's length: a longer one is cut to the
    // field, as every other fixed-width field is, rather than stopping the reply.
    c.state.subject = padded(incomingLine(c, messageLine + 3), kSubjectWidth);
}

void quoteText(Composer& c, int messageLine) {
    int textLine = firstLine(c, [](const std::string& line) { return line.starts_with(kTextMark); });
    if (textLine == 0) textLine = messageLine;
    const std::string& line = incomingLine(c, textLine);
    const std::string_view body = line.size() > kTextMark.size() ? std::string_view(line).substr(kTextMark.size())
                                                                 : std::string_view();
    const auto quoted = quotedLines(body);
    for (int k = 1; k <= EditorBuffer::kLines; ++k) {
        c.buffer.caseFlags[k] = 0;
        c.buffer.lines[k] = quoted[k];
    }
}

}  // namespace

std::array<std::string, 20> quotedLines(std::string_view body) {
    body = body.substr(0, kQuotedLength);
    std::array<std::string, 20> lines{};
    for (std::size_t k = 1; k <= kMessageLines; ++k) {
        const std::size_t start = kSliceLength * (k - 1);
        const std::string_view slice = start < body.size() ? body.substr(start, kSliceLength) : std::string_view();
        lines[k] = blankOrEmpty(slice) ? std::string(slice) : std::string(kQuoteMark) + std::string(slice.substr(0, kQuotedPart));
    }
    return lines;
}

void importIncomingMessage(Composer& c) {
    clearLines(c);
    c.carriedDate.clear();
    c.carriedId.clear();
    if (asksForNewGame(c.handover)) return;
    c.carriedDate = c.incomingLines[3];
    c.carriedId = c.incomingLines[4];

    // "MESS=" is also found inside "VRENMESS=", so the text line can be the
    // message line too.
    const int messageLine =
        firstLine(c, [](const std::string& line) { return line.find(kMessageMark) != std::string::npos; });
    if (messageLine != 0) {
        takePlayersAndSubject(c, messageLine);
        c.state.topOffset = 0;
        drawSubject(c);
        quoteText(c, messageLine);
    }
    showMessageLines(c);
}

}  // namespace vren
