/*
 * Turns the draft of an unsent message into text and back, and tells whether two drafts hold the
 * same message. encodeDraftInto writes a version line, then "name = value" lines with unusual
 * bytes escaped; parseDraft splits those lines into a map, checks each value and gives either a
 * whole draft or nothing. Writer and parser share names, limits and field order, so a change to
 * one needs the same change in the other. handoverIdentity and draftFilePrefix reduce a handover
 * and a pair of ties to hexadecimal hashes.
 */
#include "core/draft.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <vector>

#include "core/field_widths.h"
#include "core/handover_record.h"
#include "core/text.h"
#include "platform/fnv1a.h"

namespace vren {
namespace {

constexpr std::string_view kVersionLine = "vrenmess draft 1";
constexpr std::string_view kSeparator = " = ";
constexpr std::size_t kLongestName = HandoverRecord::kMessageText.width;
constexpr std::size_t kLongestTies = 4096;

// Leading zeros keep the result at 16 digits for every value; the 17th char holds the closing NUL.
std::string hex16(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// A backslash counts as not plain because it opens an escape, and a line feed because it would end
// the value's line early.
bool plain(unsigned char ch) { return ch >= 0x20 && ch < 0x7F && ch != '\\'; }

// Trailing blanks aside, without a copy: after every key, for 19 padded lines.
std::string_view trailingTrimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// A byte outside the printable ASCII range, and the backslash, as \xNN;
// runs of plain characters go in whole.
void appendEscaped(std::string& out, std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto ch = static_cast<unsigned char>(text[at]);
        if (plain(ch)) continue;
        out.append(text.substr(from, at - from));
        // High half first: byte 0x84 gives 8 and 4, written as \x84, and a backslash itself
        // becomes \x5C.
        out += {'\\', 'x', kHex[ch >> 4], kHex[ch & 15]};
        from = at + 1;
    }
    out.append(text.substr(from));
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const unsigned char ch = static_cast<unsigned char>(text[at]);
        if (ch != '\\') {
            // The writer escapes such a byte, so a bare one means the text is not its work and the
            // whole value is refused.
            if (!plain(ch)) return std::nullopt;
            out += static_cast<char>(ch);
            continue;
        }
        // An escape takes four characters, so one cut off at the end is refused before its digits
        // are read.
        if (text.size() < at + 4 || text[at + 1] != 'x') return std::nullopt;
        unsigned value = 0;
        const char* first = text.data() + at + 2;
        const auto [end, error] = std::from_chars(first, first + 2, value, 16);
        // Both digits must be used: "\x4G" parses as 4 but stops one character short, and is
        // refused.
        if (error != std::errc{} || end != first + 2) return std::nullopt;
        out += static_cast<char>(value);
        // Three here and one from the loop step past the four characters of the escape.
        at += 3;
    }
    return out;
}

// The whole text must be the number: "12" passes, while "12x", "+5" and an empty text give
// nothing. Leading zeros are accepted, which dates and times need ("07" is 7).
std::optional<int> number(std::string_view text, int least, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty() || text[0] == '+') return std::nullopt;
    if (value < least || value > most) return std::nullopt;
    return value;
}

// The words of a value split at single blanks.
std::vector<std::string_view> words(std::string_view text, std::size_t count) {
    // Only the first count - 1 blanks split; the last word takes the rest, further blanks
    // included. "5 0 12 9" in three words ends with "12 9", which number() then refuses. Too few
    // blanks give an empty list. The words are views, so the text must outlive them.
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::size_t blank = text.find(' ');
        if (blank == std::string_view::npos) return {};
        out.push_back(text.substr(0, blank));
        text.remove_prefix(blank + 1);
    }
    out.push_back(text);
    return out;
}

// Month, day, year, as in "02-28-1994". The length is tested first, which keeps the indexing in
// range; the day is held to 1-31 whatever the month.
bool isDate(std::string_view t) {
    return t.size() == 10 && t[2] == '-' && t[5] == '-' && number(t.substr(0, 2), 1, 12) &&
           number(t.substr(3, 2), 1, 31) && number(t.substr(6, 4), 0, 9999);
}

bool isTime(std::string_view t) {
    return t.size() == 8 && t[2] == ':' && t[5] == ':' && number(t.substr(0, 2), 0, 23) &&
           number(t.substr(3, 2), 0, 59) && number(t.substr(6, 2), 0, 59);
}

// Must spell the name just as encodeDraftInto writes it, or readLines finds no line.
std::string lineName(int n) { return "line " + std::to_string(n); }

// The "name = value" lines after the version line; nullopt when a line has
// no separator or a name comes twice.
std::optional<std::map<std::string, std::string, std::less<>>> namedValues(std::string_view text) {
    std::map<std::string, std::string, std::less<>> values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // the last line ends too
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // The first separator splits the line, so a value may contain " = " itself: "subject = A =
        // B" gives the value "A = B".
        const std::size_t separator = line.find(kSeparator);
        if (separator == std::string_view::npos) return std::nullopt;
        auto [at, added] = values.emplace(line.substr(0, separator), line.substr(separator + kSeparator.size()));
        if (!added) return std::nullopt;
    }
    return values;
}

// A value is the case flag, then a blank and the escaped text: "1 HELLO" sets flag 1 and text
// "HELLO", and "0" alone is an empty line. Lines are numbered from 1 in the text but stored from
// 0. On false the draft may be partly filled, so the caller must drop it.
bool readLines(const std::map<std::string, std::string, std::less<>>& values, Draft& d) {
    for (int n = 1; n <= kMessageLines; ++n) {
        const auto found = values.find(lineName(n));
        if (found == values.end()) return false;
        const std::string_view value = found->second;
        if (value.size() < 1 || (value[0] != '0' && value[0] != '1')) return false;
        if (value.size() > 1 && value[1] != ' ') return false;
        const auto text = unescaped(value.size() > 1 ? value.substr(2) : std::string_view{});
        if (!text || text->size() > kMessageLineWidth) return false;
        d.caseFlags[n - 1] = static_cast<std::int16_t>(value[0] - '0');
        d.lines[n - 1] = *text;
    }
    return true;
}

// The order is row, scroll offset, column, as encodeDraftInto writes them; nothing is stored
// unless all three are in range.
bool readCursor(std::string_view value, Draft& d) {
    const auto parts = words(value, 3);
    if (parts.size() != 3) return false;
    const auto row = number(parts[0], kFirstMessageRow, kLastMessageRow);
    const auto top = number(parts[1], 0, kMostScrolled);
    const auto column = number(parts[2], 1, kMessageLineWidth);
    if (!row || !top || !column) return false;
    d.cursorRow = static_cast<std::int16_t>(*row);
    d.topOffset = static_cast<std::int16_t>(*top);
    d.cursorColumn = static_cast<std::int16_t>(*column);
    return true;
}

}  // namespace

std::string handoverIdentity(const HandoverRecord& asRead) {
    HandoverRecord record = asRead;
    // Brings the copy to full length, so that the replacements below stay inside it.
    record.bytes.resize(HandoverRecord::kLength, '\0');
    record.padWhatTheFileLacked();  // as a short record is written back
    if (asksForNewGame(record)) {
        for (const auto field : {HandoverRecord::kPacketFileName, HandoverRecord::kBoardC}) {
            // For a new game these two fields are zeroed before hashing, so calls that differ only
            // there get the same identity.
            record.bytes.replace(field.offset, field.width, field.width, '\0');
        }
    }
    return hex16(fnv1a64(record.bytes));
}

std::string draftFilePrefix(const DraftTies& ties) {
    // The hash runs over the drive, a NUL, then the handover; the NUL keeps "AB" with "C" apart
    // from "A" with "BC".
    const std::uint64_t hash = fnv1a64(ties.handover, fnv1a64(std::string(1, '\0'), fnv1a64(ties.drive)));
    return "draft-" + hex16(hash);
}

// Appends as it goes, into room used again: this runs after every key.
void encodeDraftInto(const Draft& d, std::string& out) {
    out.assign(kVersionLine);
    out += '\n';
    const auto name = [&](std::string_view text) { out.append(text).append(kSeparator); };
    const auto number = [&](int value) {
        char digits[12];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);  // 12 hold any int
    };
    const auto put = [&](std::string_view text, std::string_view value) {
        name(text);
        appendEscaped(out, value);
        out += '\n';
    };
    put("drive", d.ties.drive);
    put("handover", d.ties.handover);
    name("saved");
    out.append(d.savedDate).append(" ").append(d.savedTime) += '\n';
    put("addressee", d.addressee);
    put("subject", d.subject);
    for (int n = 1; n <= kMessageLines; ++n) {
        out.append("line ");
        number(n);
        out.append(kSeparator);
        // Any flag other than 0 is written as 1, since readLines takes no other digit.
        out += d.caseFlags[n - 1] ? '1' : '0';
        const std::string& text = d.lines[n - 1];
        if (!text.empty()) {
            out += ' ';
            appendEscaped(out, text);
        }
        out += '\n';
    }
    name("cursor");
    const int cursor[] = {d.cursorRow, d.topOffset, d.cursorColumn};
    for (std::size_t i = 0; i < std::size(cursor); ++i) {
        number(cursor[i]);
        out += i + 1 < std::size(cursor) ? ' ' : '\n';
    }
}

std::string encodeDraft(const Draft& d) {
    std::string out;
    encodeDraftInto(d, out);
    return out;
}

std::optional<Draft> parseDraft(std::string_view text) {
    // The line feed is tested too, so a version line that merely begins alike, such as "vrenmess
    // draft 10", is refused.
    if (!text.starts_with(kVersionLine) || text.substr(kVersionLine.size(), 1) != "\n") return std::nullopt;
    const auto values = namedValues(text.substr(kVersionLine.size() + 1));
    // Six named values and the message lines. As names cannot repeat and each expected one is
    // looked up below, the exact count also rules out unknown names.
    if (!values || values->size() != 6 + kMessageLines) return std::nullopt;
    const auto text_of = [&](std::string_view name, std::size_t longest) -> std::optional<std::string> {
        const auto found = values->find(name);
        if (found == values->end()) return std::nullopt;
        auto value = unescaped(found->second);
        // The limit applies after unescaping: a byte written as \x84 counts as one, not four.
        if (!value || value->size() > longest) return std::nullopt;
        return value;
    };
    Draft d;
    const auto drive = text_of("drive", kLongestTies);
    const auto handover = text_of("handover", kLongestTies);
    // 19 is a date of 10 characters, a blank and a time of 8.
    const auto saved = text_of("saved", 19);
    const auto addressee = text_of("addressee", kLongestName);
    const auto subject = text_of("subject", kSubjectWidth);
    const auto cursor = values->find("cursor");
    if (!drive || !handover || !saved || !addressee || !subject || cursor == values->end()) return std::nullopt;
    const auto when = words(*saved, 2);
    if (when.size() != 2 || !isDate(when[0]) || !isTime(when[1])) return std::nullopt;
    d.ties = {*drive, *handover};
    d.savedDate = std::string(when[0]);
    d.savedTime = std::string(when[1]);
    d.addressee = *addressee;
    d.subject = *subject;
    if (!readCursor(cursor->second, d) || !readLines(*values, d)) return std::nullopt;
    return d;
}

// A changed message counts when some line is not blank, or when the subject is neither blank nor
// the one editing began with. Clearing everything, or changing only case flags over blank lines,
// leaves nothing to keep.
bool holdsSomethingTyped(const Draft& now, const Draft& base) {
    if (sameMessage(now, base)) return false;
    const auto blank = [](std::string_view text) { return trailingTrimmed(text).empty(); };
    const bool linesBlank = std::all_of(now.lines.begin(), now.lines.end(), blank);
    return !linesBlank || !(blank(now.subject) || trailingTrimmed(now.subject) == trailingTrimmed(base.subject));
}

// Compares subject, case flags and lines only; addressee, cursor, ties and saving time play no
// part. Trailing blanks are ignored, so a padded "ABC  " equals "ABC".
bool sameMessage(const Draft& a, const Draft& b) {
    if (trailingTrimmed(a.subject) != trailingTrimmed(b.subject) || a.caseFlags != b.caseFlags) return false;
    for (int n = 0; n < kMessageLines; ++n) {
        if (trailingTrimmed(a.lines[n]) != trailingTrimmed(b.lines[n])) return false;
    }
    return true;
}

}  // namespace vren
