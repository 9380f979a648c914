#include "field_source.h"

#include <charconv>
#include <map>
#include <optional>

#include "exchange/outgoing_message.h"
#include "core/handover_record.h"
#include "source_text.h"

namespace vren::records {
namespace {

constexpr std::size_t kMessageLineWidth = 70;
constexpr std::string_view kBodyMark = "{body}";
constexpr std::size_t kNameColumn = 14;
constexpr std::size_t kChunkAfterColon = 24;
constexpr std::size_t kChunkBytes = 64;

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

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string unquoted(std::string_view raw) {
    const std::string value = trimmed(raw);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

bool holdsPlainColon(const DecodedText& text) {
    for (std::size_t at = 0; at < text.bytes.size(); ++at) {
        if (text.bytes[at] == ':' && !text.escaped[at]) return true;
    }
    return false;
}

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
    const std::string name = trimmed(std::string_view(line.text).substr(0, appending ? equals - 1 : equals));
    const DecodedText value = decodeEscapes(unquoted(std::string_view(line.text).substr(equals + 1)));
    if (name == "bodyLine") return takeBodyLine(out, line.number, appending, value, faults);
    if (name == "fileLength") return takeFileLength(out, line.number, value, faults);
    Value* target = nullptr;
    if (name == "rest") {
        if (!out.rest) out.rest.emplace();
        target = &*out.rest;
    } else if (const FieldLayout* field = findField(layout, name)) {
        if (field->oneMessageField && holdsPlainColon(value)) {
            faults.push_back({line.number, "a ':' in " + name + " splits the message (write \\x3A to keep it)"});
            return;
        }
        target = &out.fields[name];
    } else {
        faults.push_back({line.number, "no field named '" + name + "' (fields: " + fieldNames(layout) + ")"});
        return;
    }
    if (!appending) target->text = {};
    append(target->text, value);
    target->line = line.number;
}

// The value with each "{body}" that was not written with escapes replaced by
// the body lines run together, trailing blanks removed.
std::string withBody(const DecodedText& value, std::string body) {
    body.erase(body.find_last_not_of(' ') + 1);
    std::string out;
    for (std::size_t at = 0; at < value.bytes.size();) {
        const bool mark = std::string_view(value.bytes).substr(at, kBodyMark.size()) == kBodyMark &&
                          !value.escaped[at];
        out += mark ? body : value.bytes.substr(at, 1);
        at += mark ? kBodyMark.size() : 1;
    }
    return out;
}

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

// "name = chunk" and "name += chunk" lines, cut after a ":" or when long.
std::string assignmentLines(std::string_view name, std::string_view bytes, bool escapeColons) {
    std::string out;
    std::string label(name);
    label.resize(std::max(label.size(), kNameColumn), ' ');
    for (std::size_t start = 0, at = 0; start < bytes.size(); start = at) {
        while (at < bytes.size() && at - start < kChunkBytes && !(at > start + kChunkAfterColon && bytes[at - 1] == ':')) ++at;
        const std::string_view chunk = bytes.substr(start, at - start);
        std::string text = sourceText(chunk, [&](std::size_t i) { return escapeColons && chunk[i] == ':'; });
        if (chunk.front() == ' ' || chunk.back() == ' ' || chunk.front() == '"') text = '"' + text + '"';
        out += label + (start == 0 ? " = " : " += ") + text + "\n";
    }
    return out;
}

}  // namespace

const RecordLayout& handoverLayout() {
    using H = HandoverRecord;
    static const RecordLayout layout{
        "the hand-over record",
        H::kLength,
        {{"packetFileName", H::kPacketFileName.offset, H::kPacketFileName.width, false},
         {"unused12", 12, 28, false},
         {"gameName", H::kGameName.offset, H::kGameName.width, false},
         {"fieldTwo", H::kFieldTwo.offset, H::kFieldTwo.width, true},
         {"unused90", 90, 56, false},
         {"messageText", H::kMessageText.offset, H::kMessageText.width, false},
         {"unused1646", 1646, 27, false},
         {"boardC", H::kBoardC.offset, H::kBoardC.width, false}}};
    return layout;
}

const RecordLayout& outgoingLayout() {
    using O = OutgoingRecord;
    static const RecordLayout layout{"the outgoing message",
                                     O::kBytes,
                                     {{"outgoingText", 0, O::kTextWidth, false},
                                      {"addresseeName", O::kTextWidth, O::kNameWidth, false},
                                      {"messageKind", O::kTextWidth + O::kNameWidth, 1, false}}};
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
    record.resize(length, ' ');
    std::string out;
    for (const FieldLayout& field : layout.fields) {
        std::string_view value = std::string_view(record).substr(static_cast<std::size_t>(field.offset),
                                                                 static_cast<std::size_t>(field.width));
        value = value.substr(0, value.find_last_not_of(' ') + 1);
        out += assignmentLines(field.name, value, field.oneMessageField);
    }
    if (fileBytes.size() > length) out += assignmentLines("rest", fileBytes.substr(length), false);
    if (fileBytes.size() < length) out += "fileLength = " + std::to_string(fileBytes.size()) + "\n";
    return out;
}

}  // namespace vren::records
