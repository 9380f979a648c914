/*
 * Turns readable sources into record bytes, stopping at the first fault with a SourceError that
 * carries its line. Both entry points take their lines from meaningfulLines, already in PC
 * characters, so widths are counted in record bytes. A configuration line becomes a record at
 * once. Hand-over lines are first gathered in a HandoverSource, because body lines may come after
 * the message text that refers to them, and the fields are filled only at the end.
 */
#include "record_sources.h"

#include <map>
#include <vector>

#include "platform/cp437.h"
#include "core/config_file.h"
#include "core/handover_record.h"

namespace vren::records {
namespace {

constexpr std::size_t kMessageLineWidth = 70;

struct SourceLine {
    int number;
    std::string text;  // PC characters
};

// decodeUtf8 moves `at` past the character it reads, which is why the loop has no step of its own.
// Codes below 128 are taken as they are, without the table.
std::string toPcCharacters(std::string_view utf8, int lineNumber) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto codePoint = decodeUtf8(utf8, at);
        if (!codePoint) throw SourceError(lineNumber, "malformed UTF-8");
        const auto pc = *codePoint < 128 ? std::optional<unsigned char>(static_cast<unsigned char>(*codePoint))
                                         : unicodeToCp437(*codePoint);
        if (!pc) throw SourceError(lineNumber, "a character the PC character set does not hold");
        out += static_cast<char>(*pc);
    }
    return out;
}

// The lines that are neither empty nor comments, without their line ends.
std::vector<SourceLine> meaningfulLines(std::string_view source) {
    std::vector<SourceLine> lines;
    // Skipped lines are counted too, so the numbers in faults match what an editor shows. "#"
    // starts a comment only as the very first character; after a blank it is content.
    int number = 0;
    while (!source.empty()) {
        ++number;
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        lines.push_back({number, toPcCharacters(line, number)});
    }
    return lines;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Quotes keep outer blanks: "  AB  " in quotes gives six characters, without them two. The length
// test leaves a single quote mark as plain text, as it cannot both open and close.
std::string valueOf(std::string_view raw) {
    const std::string value = trimmed(raw);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

// The names a source may set, besides bodyLine. takeAssignment refuses others, so the later lookup
// with at() cannot fail.
const std::map<std::string, HandoverRecord::Field>& handoverFields() {
    static const std::map<std::string, HandoverRecord::Field> fields = {
        {"packetFileName", HandoverRecord::kPacketFileName}, {"gameName", HandoverRecord::kGameName},
        {"fieldTwo", HandoverRecord::kFieldTwo},             {"messageText", HandoverRecord::kMessageText},
        {"boardC", HandoverRecord::kBoardC},
    };
    return fields;
}

struct HandoverSource {
    std::map<std::string, std::pair<std::string, int>> values;  // field: value, line it was last set on
    std::string body;
};

// Only the first "=" divides the line, so a value may itself hold one. A "+" directly before it
// means append.
void takeAssignment(HandoverSource& out, const SourceLine& line) {
    const std::size_t equals = line.text.find('=');
    if (equals == std::string::npos) throw SourceError(line.number, "expected 'name = value'");
    const bool append = equals > 0 && line.text[equals - 1] == '+';
    const std::string name = trimmed(std::string_view(line.text).substr(0, append ? equals - 1 : equals));
    const std::string value = valueOf(std::string_view(line.text).substr(equals + 1));
    if (name == "bodyLine") {
        if (append || value.size() > kMessageLineWidth) throw SourceError(line.number, "a body line is one '=' of at most 70 characters");
        // Padding each line to 70 lets the next begin at a multiple of 70: after "HELLO" come 65
        // blanks.
        out.body += value + std::string(kMessageLineWidth - value.size(), ' ');
        return;
    }
    if (!handoverFields().contains(name)) throw SourceError(line.number, "no field named '" + name + "'");
    // A name not seen before starts as empty text, so appending to an unset field works like
    // setting it. Plain "=" discards what was gathered so far.
    auto& [text, lastLine] = out.values[name];
    text = append ? text + value : value;
    lastLine = line.number;
}

std::string withBody(std::string text, std::string body) {
    // For a body of blanks alone the search gives npos, and npos + 1 is 0, so the whole body is
    // erased.
    body.erase(body.find_last_not_of(' ') + 1);
    // The search goes on behind the inserted body, so a "{body}" inside the body itself is not
    // replaced again and the loop ends.
    for (std::size_t at = text.find("{body}"); at != std::string::npos; at = text.find("{body}", at + body.size())) {
        text.replace(at, 6, body);
    }
    return text;
}

}  // namespace

std::string configFileBytes(std::string_view source) {
    std::string bytes;
    for (const SourceLine& line : meaningfulLines(source)) {
        // One kind letter and 79 characters of text make the limit 80. meaningfulLines drops empty
        // lines, so text[0] exists.
        if (line.text.size() > 1 + ConfigRecord::kTextWidth) {
            throw SourceError(line.number, "a record's text has at most 79 characters");
        }
        bytes += configRecordBytes(line.text[0], std::string_view(line.text).substr(1));
    }
    return bytes;
}

std::string handoverRecordBytes(std::string_view source) {
    HandoverSource parsed;
    for (const SourceLine& line : meaningfulLines(source)) takeAssignment(parsed, line);
    HandoverRecord record;
    record.bytes.assign(HandoverRecord::kLength, ' ');
    for (const auto& [name, entry] : parsed.values) {
        const HandoverRecord::Field field = handoverFields().at(name);
        // The body goes in before the width is checked, so the limit applies to the finished text.
        // Body lines "HELLO" and "BYE" add 73 characters: 70 for the padded first line and 3 for
        // the second.
        const std::string value = name == "messageText" ? withBody(entry.first, parsed.body) : entry.first;
        if (value.size() > static_cast<std::size_t>(field.width)) {
            // The fault names the line that last set or extended the field, though earlier "+="
            // lines may have added most of the length.
            throw SourceError(entry.second, name + " has at most " + std::to_string(field.width) + " characters, not " +
                                                std::to_string(value.size()));
        }
        record.set(field, value);
    }
    return record.bytes;
}

}  // namespace vren::records
