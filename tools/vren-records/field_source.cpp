/*
 * Turns "name = value" text into the bytes of a fixed-field record, and such bytes back into text.
 * On the way in, fieldRecordBytes hands each meaningful line to takeAssignment, which collects
 * values in a ParsedSource; fields are placed after the last line is read, so "{body}" may stand
 * before the body lines it refers to. Faults gather in one list and are thrown together at the
 * end. On the way out, fieldRecordSource walks the layout in order and escapes or quotes what the
 * reading half would take differently. A change to one half needs its counterpart in the other.
 */
#include "field_source.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <optional>

#include "exchange/outgoing_message.h"
#include "core/config_file.h"
#include "core/handover_record.h"
#include "core/text.h"
#include "source_text.h"

namespace vren::records {
namespace {

constexpr std::string_view kBodyMark = "{body}";
constexpr std::string_view kTextMark = "VRENMESS=";
constexpr std::size_t kNameColumn = 14;
constexpr std::size_t kChunkAfterColon = 24;
constexpr std::size_t kChunkBytes = 64;

// The text carries one escaped flag for each byte. After decoding, the flags alone tell a plain
// ':' or '{' from one written as \x3A or \x7B.
struct Value {
    DecodedText text;
    int line = 0;  // the line it was last set on
};

struct ParsedSource {
    std::map<std::string, Value> fields;
    std::string body;
    std::optional<Value> rest;
    std::optional<std::pair<long, int>> fileLength;  // bytes, line
};

// Blanks outside the quotes go first, then one pair of quotes, so blanks inside them stay. A lone
// quote is shorter than 2 characters and is kept as text.
std::string unquoted(std::string_view raw) {
    const std::string value(withoutBlanks(raw, BlankEnds::both));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

bool holdsPlainColon(const DecodedText& text) {
    for (std::size_t at = 0; at < text.bytes.size(); ++at) {
        if (text.bytes[at] == ':' && !text.escaped[at]) return true;
    }
    return false;
}

// Bytes and flags grow together; were the flags left behind, escaped[i] would no longer describe
// bytes[i].
void append(DecodedText& to, const DecodedText& more) {
    to.bytes += more.bytes;
    to.escaped.insert(to.escaped.end(), more.escaped.begin(), more.escaped.end());
}

const FieldLayout* findField(const RecordLayout& layout, std::string_view name) {
    for (const FieldLayout& field : layout.fields) {
        if (name == field.name) return &field;
    }
    return nullptr;
}

std::string fieldNames(const RecordLayout& layout) {
    std::string names;
    for (const FieldLayout& field : layout.fields) names += std::string(names.empty() ? "" : ", ") + field.name;
    return names + ", bodyLine, rest, fileLength";
}

// The width limit counts decoded bytes, so \x3A takes one place. An accepted line is padded to
// full width: AB becomes AB and 68 blanks, so the next line starts 70 bytes further on, and an
// empty bodyLine adds a blank row.
void takeBodyLine(ParsedSource& out, int line, bool appending, const DecodedText& value,
                  std::vector<SourceFault>& faults) {
    if (appending || value.bytes.size() > kMessageLineWidth) {
        faults.push_back({line, "a body line is one '=' of at most 70 characters"});
    } else if (holdsPlainColon(value)) {
        faults.push_back({line, "a ':' in a body line splits the message (write \\x3A to keep it)"});
    } else {
        out.body += value.bytes + std::string(kMessageLineWidth - value.bytes.size(), ' ');
    }
}

void takeFileLength(ParsedSource& out, int line, const DecodedText& value, std::vector<SourceFault>& faults) {
    long bytes = -1;
    const auto [end, error] = std::from_chars(value.bytes.data(), value.bytes.data() + value.bytes.size(), bytes);
    // from_chars stops at the first character that cannot belong to the number, so the end is
    // compared too: 12x is refused, as are an empty value and -1.
    if (error != std::errc() || end != value.bytes.data() + value.bytes.size() || bytes < 0) {
        faults.push_back({line, "fileLength is a number of bytes"});
        return;
    }
    out.fileLength = {bytes, line};
}

void takeAssignment(const RecordLayout& layout, ParsedSource& out, const SourceLine& line,
                    std::vector<SourceFault>& faults) {
    const std::size_t equals = line.text.find('=');
    if (equals == std::string::npos) {
        faults.push_back({line.number, "expected 'name = value'"});
        return;
    }
    const bool appending = equals > 0 && line.text[equals - 1] == '+';
    const std::string_view nameText = std::string_view(line.text).substr(0, appending ? equals - 1 : equals);
    const std::string name(withoutBlanks(nameText, BlankEnds::both));
    // Blanks and quotes are taken off before decoding, so a \x20 at either end or a \x22 in front
    // counts as content.
    const DecodedText value = decodeEscapes(unquoted(std::string_view(line.text).substr(equals + 1)));
    if (name == "bodyLine") return takeBodyLine(out, line.number, appending, value, faults);
    if (name == "fileLength") return takeFileLength(out, line.number, value, faults);
    Value* target = nullptr;
    if (name == "rest") {
        if (!out.rest) out.rest.emplace();
        target = &*out.rest;
    } else if (const FieldLayout* field = findField(layout, name)) {
        if (field->kind == FieldKind::oneField && holdsPlainColon(value)) {
            faults.push_back({line.number, "a ':' in " + name + " splits the message (write \\x3A to keep it)"});
            return;
        }
        // Reached only with a name found in the layout, so each key in fields has a layout entry.
        // fieldRecordBytes dereferences its lookup on that ground.
        target = &out.fields[name];
    } else {
        faults.push_back({line.number, "no field named '" + name + "' (fields: " + fieldNames(layout) + ")"});
        return;
    }
    // A "=" drops what earlier lines gave the name; "+=" on a name not yet set starts from nothing
    // and acts like "=".
    if (!appending) target->text = {};
    append(target->text, value);
    target->line = line.number;
}

// The value with each "{body}" that was not written with escapes replaced by
// the body lines run together, trailing blanks removed.
std::string withBody(const DecodedText& value, std::string body) {
    // Padding between lines stays and keeps the rows of 70 columns. Lines AB and CD give AB, 68
    // blanks and CD, 72 characters in all.
    body = withoutTrailingBlanks(body);
    std::string out;
    for (std::size_t at = 0; at < value.bytes.size();) {
        // The flag of the brace alone decides, so a dump needs to escape just that character. The
        // inserted body is not searched again; a "{body}" inside it stays as text.
        const bool mark = std::string_view(value.bytes).substr(at, kBodyMark.size()) == kBodyMark &&
                          !value.escaped[at];
        out += mark ? body : value.bytes.substr(at, 1);
        at += mark ? kBodyMark.size() : 1;
    }
    return out;
}

// Needs fileLength to be set. It runs after the fields are in place and only shortens: a length of
// 100 keeps bytes 0-99 and drops the fields beyond them.
void applyFileLength(const ParsedSource& parsed, const RecordLayout& layout, std::string& bytes,
                     std::vector<SourceFault>& faults) {
    const auto [length, line] = *parsed.fileLength;
    if (parsed.rest) {
        faults.push_back({line, "fileLength and rest exclude each other"});
    } else if (length >= layout.length) {
        faults.push_back({line, "fileLength says a file shorter than the " + std::to_string(layout.length) +
                                    " bytes of the fields"});
    } else {
        bytes.resize(static_cast<std::size_t>(length));
    }
}

// Where "{body}" would read as the mark: each such "{" is written escaped.
std::vector<bool> markStarts(std::string_view bytes) {
    std::vector<bool> marks(bytes.size(), false);
    for (std::size_t at = bytes.find(kBodyMark); at != std::string_view::npos; at = bytes.find(kBodyMark, at + 1)) {
        marks[at] = true;
    }
    return marks;
}

// A value as its source text, in double quotes where blanks at its ends or a
// leading quote would otherwise be lost.
std::string valueText(std::string_view bytes, const std::function<bool(std::size_t)>& mustEscape) {
    std::string text = sourceText(bytes, mustEscape);
    if (!bytes.empty() && (bytes.front() == ' ' || bytes.back() == ' ' || bytes.front() == '"')) {
        text = '"' + text + '"';
    }
    return text;
}

// "name = chunk" and "name += chunk" lines, cut after a ":" or when long.
// `continued` makes the first line append too.
std::string assignmentLines(std::string_view name, std::string_view bytes, bool escapeColons,
                            bool continued = false) {
    std::string out;
    std::string label(name);
    label.resize(std::max(label.size(), kNameColumn), ' ');
    // Marks are sought in the whole value before it is cut, because the reader joins the chunks
    // first: a mark split between two lines would become a mark again.
    const std::vector<bool> marks = markStarts(bytes);
    // An empty value gives no line, which leaves the field blank when read back. Each round takes
    // at least one byte, since endsChunk is false at the start of a chunk, so the loop ends.
    for (std::size_t start = 0, at = 0; start < bytes.size(); start = at) {
        // A ':' closes a chunk from its 25th byte on: one at index 10 is passed over, one at index
        // 30 ends a chunk of 31 bytes.
        const auto endsChunk = [&] { return at > start + kChunkAfterColon && bytes[at - 1] == ':'; };
        while (at < bytes.size() && at - start < kChunkBytes && !endsChunk()) ++at;
        const std::string_view chunk = bytes.substr(start, at - start);
        const std::string text = valueText(chunk, [&](std::size_t i) {
            return marks[start + i] || (escapeColons && chunk[i] == ':');
        });
        out += label + (start == 0 && !continued ? " = " : " += ") + text + "\n";
    }
    return out;
}

// A message text cut around its body: the field that begins "VRENMESS=",
// after that mark and up to the next ":".
struct MessageParts {
    std::string_view head;  // up to and with "VRENMESS="
    std::string_view body;
    std::string_view tail;  // from the ":" after the body
};

// The parts, when body lines say the body exactly: it is not empty and does
// not end in a blank (body lines lose the blanks at the body's end).
std::optional<MessageParts> messageParts(std::string_view text) {
    // Fields start at 0 and after each ':'. For A:VRENMESS=HI:B the second round gives the head
    // A:VRENMESS=, the body HI and the tail :B.
    for (std::size_t field = 0; field < text.size(); field = text.find(':', field) + 1) {
        if (text.substr(field).starts_with(kTextMark)) {
            const std::size_t start = field + kTextMark.size();
            const std::size_t end = std::min(text.find(':', start), text.size());
            const std::string_view body = text.substr(start, end - start);
            if (body.empty() || body.back() == ' ') return std::nullopt;
            return MessageParts{text.substr(0, start), body, text.substr(end)};
        }
        // Without this stop, npos + 1 would wrap to 0 and the search would start over without end.
        if (text.find(':', field) == std::string_view::npos) break;
    }
    return std::nullopt;
}

// The body as "bodyLine" lines of 70 characters.
std::string bodyLines(std::string_view body) {
    std::string out;
    for (std::size_t at = 0; at < body.size(); at += kMessageLineWidth) {
        std::string_view line = body.substr(at, kMessageLineWidth);
        line = withoutBlanks(line, BlankEnds::trailing);
        // The body ends before any ':' and is not searched for "{body}" on reading, so no byte is
        // forced into an escape here. A blank row still gets its line, or the rows after it would
        // move up by 70 characters.
        out += line.empty() ? "bodyLine =\n" : "bodyLine = " + valueText(line, {}) + "\n";
    }
    return out;
}

// A message text as field lines, its body as body lines after them.
std::string messageLines(std::string_view name, std::string_view text, std::string& body) {
    const auto parts = messageParts(text);
    if (!parts) return assignmentLines(name, text, false);
    body = bodyLines(parts->body);
    std::string label(name);
    label.resize(std::max(label.size(), kNameColumn), ' ');
    // The head starts with "=", the mark and the tail follow with "+="; a tail begun with "="
    // would wipe out the head and the body. The mark goes out unescaped so that reading replaces
    // it.
    return assignmentLines(name, parts->head, false) + label + " += " + std::string(kBodyMark) + "\n" +
           assignmentLines(name, parts->tail, false, true);
}

}  // namespace

// The fields must cover the record without a gap, since a dump shows just the bytes that belong to
// a field. The ranges meet end to end: 12 + 28 is 40, where gameName starts, and 146 + 1500 is
// 1646, where unused1646 starts.
const RecordLayout& handoverLayout() {
    using H = HandoverRecord;
    static const RecordLayout layout{
        "the hand-over record",
        H::kLength,
        {{"packetFileName", H::kPacketFileName.offset, H::kPacketFileName.width, FieldKind::plain},
         {"unused12", 12, 28, FieldKind::plain},
         {"gameName", H::kGameName.offset, H::kGameName.width, FieldKind::plain},
         {"fieldTwo", H::kFieldTwo.offset, H::kFieldTwo.width, FieldKind::oneField},
         {"unused90", 90, 56, FieldKind::plain},
         {"messageText", H::kMessageText.offset, H::kMessageText.width, FieldKind::message},
         {"unused1646", 1646, 27, FieldKind::plain},
         {"boardC", H::kBoardC.offset, H::kBoardC.width, FieldKind::plain}}};
    return layout;
}

// Each offset is the sum of the widths before it, so a changed width moves the later fields along;
// O::kBytes has to agree with the total.
const RecordLayout& outgoingLayout() {
    using O = OutgoingRecord;
    static const RecordLayout layout{"the outgoing message",
                                     O::kBytes,
                                     {{"outgoingText", 0, O::kTextWidth, FieldKind::message},
                                      {"addresseeName", O::kTextWidth, kPlayerNameWidth, FieldKind::oneField},
                                      {"messageKind", O::kTextWidth + kPlayerNameWidth, 1, FieldKind::plain}}};
    return layout;
}

std::string fieldRecordBytes(const RecordLayout& layout, std::string_view source) {
    std::vector<SourceFault> faults;
    ParsedSource parsed;
    for (const SourceLine& line : meaningfulLines(source, faults)) takeAssignment(layout, parsed, line, faults);
    std::string bytes(static_cast<std::size_t>(layout.length), ' ');
    for (const auto& [name, value] : parsed.fields) {
        const FieldLayout& field = *findField(layout, name);
        const std::string text = withBody(value.text, parsed.body);
        // Measured after decoding and after "{body}" is filled in. A field that is too long is
        // skipped and the loop goes on, so the faults of later fields are found too.
        if (text.size() > static_cast<std::size_t>(field.width)) {
            faults.push_back({value.line, name + " has at most " + std::to_string(field.width) +
                                              " characters, not " + std::to_string(text.size())});
            continue;
        }
        bytes.replace(static_cast<std::size_t>(field.offset), text.size(), text);
    }
    if (parsed.rest) bytes += withBody(parsed.rest->text, parsed.body);
    if (parsed.fileLength) applyFileLength(parsed, layout, bytes, faults);
    throwIfAny(std::move(faults));
    return bytes;
}

std::string fieldRecordSource(const RecordLayout& layout, std::string_view fileBytes) {
    const auto length = static_cast<std::size_t>(layout.length);
    std::string record(fileBytes.substr(0, length));
    // A short file is filled with blanks so that each field can be cut at its place; the
    // fileLength line below keeps the true size, 100 for a file of 100 bytes.
    record.resize(length, ' ');
    std::string out;
    std::string body;
    for (const FieldLayout& field : layout.fields) {
        std::string_view value = std::string_view(record).substr(static_cast<std::size_t>(field.offset),
                                                                 static_cast<std::size_t>(field.width));
        // Trailing blanks need no text, because fieldRecordBytes starts from a record of blanks.
        value = withoutBlanks(value, BlankEnds::trailing);
        out += field.kind == FieldKind::message ? messageLines(field.name, value, body)
                                                : assignmentLines(field.name, value, field.kind == FieldKind::oneField);
    }
    if (fileBytes.size() > length) out += assignmentLines("rest", fileBytes.substr(length), false);
    if (fileBytes.size() < length) out += "fileLength = " + std::to_string(fileBytes.size()) + "\n";
    if (!body.empty()) out += "# The message body, 70 characters a line, in place of {body} above.\n" + body;
    return out;
}

}  // namespace vren::records
