/*
 * Converts the configuration file between fixed-length records and source text with one record a
 * line. configFileBytes checks every decoded line and gathers the faults, so that they are thrown
 * together and no bytes are returned from a faulty source. configSource goes the other way and
 * escapes what the check would refuse. Both directions take the place of player names from
 * messageNameRange, which keeps them in agreement about colons.
 */
#include "config_source.h"

#include <optional>
#include <vector>

#include "core/config_file.h"
#include "core/text.h"
#include "source_text.h"

namespace vren::records {
namespace {

// Positions count from the character after the kind letter, so they are one less than the index in
// the whole record.
struct NameRange {
    std::size_t first;  // text index of the name's first character
    std::size_t width;
};

// Where a record holds a player name that ends up between the colons of a
// message: the own player (the sender) and a directory entry (an addressee).
std::optional<NameRange> messageNameRange(char kind) {
    if (kind == 'A') return NameRange{0, kPlayerNameWidth};
    // One character stands before the name: in "RNDESMOND" the text is "NDESMOND", and the name
    // starts at its index 1.
    if (kind == 'R') return NameRange{1, kPlayerNameWidth};
    return std::nullopt;
}

bool inRange(const std::optional<NameRange>& range, std::size_t at) {
    return range && at >= range->first && at < range->first + range->width;
}

bool isCapital(char ch) { return ch >= 'A' && ch <= 'Z'; }

void checkRecord(const SourceLine& line, const DecodedText& decoded, std::vector<SourceFault>& faults) {
    // The line must decode to at least one byte, since the kind is read without a check.
    const char kind = decoded.bytes[0];
    if (!decoded.escaped[0] && !isCapital(kind)) {
        faults.push_back({line.number, std::string("the record kind '") + kind +
                                           "' is not a capital letter, so the composer never reads it "
                                           "(write it as \\xNN to keep it)"});
    }
    if (decoded.bytes.size() > 1 + ConfigRecord::kTextWidth) {
        faults.push_back({line.number, "a record's text has at most 79 characters, not " +
                                           std::to_string(decoded.bytes.size() - 1)});
    }
    const auto names = messageNameRange(kind);
    for (std::size_t at = 1; at < decoded.bytes.size(); ++at) {
        // at counts from the kind letter, so at - 1 is the text index that the name range uses.
        if (decoded.bytes[at] == ':' && !decoded.escaped[at] && inRange(names, at - 1)) {
            faults.push_back({line.number, "a ':' in the player name splits the fields of a message "
                                           "(write \\x3A to keep it)"});
            // One fault is enough for a record, however many colons its name holds.
            break;
        }
    }
}

std::string recordLine(std::string_view record) {
    const char kind = record[0];
    const auto always = [](std::size_t) { return true; };
    // A kind that is no capital goes out as an escape, the only form in which checkRecord accepts
    // it.
    const std::string kindText = isCapital(kind) ? std::string(1, kind) : sourceText(record.substr(0, 1), always);
    std::string_view text = record.substr(1);
    // Blanks at the end are the record's padding, which is put back when the line is turned into
    // bytes again.
    text = withoutBlanks(text, BlankEnds::trailing);
    const auto names = messageNameRange(kind);
    return kindText + sourceText(text, [&](std::size_t at) { return text[at] == ':' && inRange(names, at); });
}

}  // namespace

std::string configFileBytes(std::string_view source) {
    std::vector<SourceFault> faults;
    std::string bytes;
    for (const SourceLine& line : meaningfulLines(source, faults)) {
        const DecodedText decoded = decodeEscapes(line.text);
        checkRecord(line, decoded, faults);
        // Also runs for a line with faults; what it adds is discarded when the faults are thrown
        // after the loop.
        bytes += configRecordBytes(decoded.bytes[0], std::string_view(decoded.bytes).substr(1));
    }
    throwIfAny(std::move(faults));
    return bytes;
}

std::string configSource(std::string_view fileBytes, std::size_t& partialBytes) {
    std::string out;
    // The division drops an unfinished record at the end: with 80-byte records, 170 bytes give 2
    // whole ones, and 10 are left for partialBytes.
    const std::size_t whole = fileBytes.size() / ConfigRecord::kLength;
    for (std::size_t n = 0; n < whole; ++n) {
        out += recordLine(fileBytes.substr(n * ConfigRecord::kLength, ConfigRecord::kLength)) + "\n";
    }
    partialBytes = fileBytes.size() - whole * ConfigRecord::kLength;
    return out;
}

}  // namespace vren::records
