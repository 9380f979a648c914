/*
 * Turns the text of a glyph sheet into glyphs and writes glyphs back as such text. Reading goes
 * line by line through a parser that remembers the open glyph and the current ink; a header closes
 * the glyph before it, and the end of the text closes the last one. Writing picks one ink for the
 * whole sheet, states it before the first glyph and then puts out a header and rows for each slot.
 * Both directions use the slot table of the font data, so headers that are written can be read
 * again.
 */
#include "glyph_sheet.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "core/text.h"
#include "platform/picture/image_array.h"

namespace vren::image_tool {
namespace {

constexpr int kDefaultInk = 15;

// What a line of the sheet may have around its words.
constexpr std::string_view kSheetBlanks = " \t\r";

// The argument behind a keyword ("glyph A" -> "A"), or nullopt when the
// line does not start with that keyword.
std::optional<std::string_view> keywordArgument(std::string_view line, std::string_view keyword) {
    if (line.substr(0, keyword.size()) != keyword) return std::nullopt;
    const std::string_view rest = line.substr(keyword.size());
    // The keyword must end at a blank or at the end of the line, so "glyphs A" is no header. A
    // bare "glyph" gives an empty argument, which the caller then rejects.
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return std::nullopt;
    return withoutBlanks(rest, BlankEnds::both, kSheetBlanks);
}

std::optional<int> numberIn(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must take up the whole text: "12x" stops early and an empty text holds no digits,
    // so both give nullopt, as does a value outside low to high.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return std::nullopt;
}

bool isRow(std::string_view line) {
    // An empty line would pass this test, but takeLine has already returned for those.
    return std::all_of(line.begin(), line.end(), [](char c) { return c == '.' || c == '#' || hexDigit(c); });
}

// Holds the state of one pass over one sheet. It is not reset at the end of parse, so each sheet
// needs a new parser.
class SheetParser {
public:
    FontGlyphs parse(std::string_view text);

private:
    void takeLine(std::string_view line);
    void startGlyph(int slot);
    void takeRow(std::string_view row);
    void finishGlyph();
    int glyphHeaderSlot(std::string_view argument) const;
    int slotHeaderSlot(std::string_view argument) const;
    void requireAllGlyphs() const;
    [[noreturn]] void fail(const std::string& message) const { throw SheetError(line_, message); }

    FontGlyphs glyphs_;
    std::array<int, kGlyphSlotCount> headerLine_{};  // 0 while a slot has no glyph
    int current_ = 0;                                 // slot being read, 0 before the first header
    // Applies to the rows that follow an "ink" line until the next one, across glyph headers too;
    // rows already read keep their colours.
    int ink_ = kDefaultInk;
    int line_ = 0;
};

FontGlyphs SheetParser::parse(std::string_view text) {
    while (!text.empty()) {
        // Without a further newline, find gives npos and min turns it into the length of the text,
        // so a last line with no newline is still taken. The min in remove_prefix keeps that case
        // from stepping past the end.
        const std::size_t end = std::min(text.find('\n'), text.size());
        ++line_;
        takeLine(withoutBlanks(text.substr(0, end), BlankEnds::both, kSheetBlanks));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    // No header follows the last glyph, so its size is checked here.
    finishGlyph();
    requireAllGlyphs();
    return glyphs_;
}

void SheetParser::takeLine(std::string_view line) {
    // Blank and comment lines leave the open glyph as it is, so they may stand between its rows.
    if (line.empty() || line.front() == ';') return;
    if (const auto argument = keywordArgument(line, "glyph")) return startGlyph(glyphHeaderSlot(*argument));
    if (const auto argument = keywordArgument(line, "slot")) return startGlyph(slotHeaderSlot(*argument));
    if (const auto argument = keywordArgument(line, "ink")) {
        const auto colour = numberIn(*argument, 0, 15);
        if (!colour) fail("\"ink\" takes a colour number 0-15");
        ink_ = *colour;
        return;
    }
    if (!isRow(line)) {
        fail("neither a glyph row (of \".\", \"#\", 0-9, A-F) nor a \"glyph\", \"slot\" or \"ink\" line");
    }
    takeRow(line);
}

int SheetParser::glyphHeaderSlot(std::string_view argument) const {
    // The word is needed because the blanks around an argument are stripped: "glyph" followed by a
    // blank arrives here as an empty argument.
    if (argument == "space") return *glyphSlotOf(' ');
    if (argument.size() != 1) fail("\"glyph\" names one character, or \"space\" for the blank");
    const auto slot = glyphSlotOf(static_cast<unsigned char>(argument.front()));
    if (!slot) {
        fail("\"" + std::string(argument) +
             "\" has no glyph slot (the font has capitals, digits and signs; no small letters, "
             "double quote or colon)");
    }
    return *slot;
}

int SheetParser::slotHeaderSlot(std::string_view argument) const {
    const auto slot = numberIn(argument, 1, kGlyphSlotCount);
    if (!slot) fail("\"slot\" takes a slot number 1-68");
    return *slot;
}

void SheetParser::startGlyph(int slot) {
    // Closing the earlier glyph first means that its size fault is reported before a duplicate
    // header on this line.
    finishGlyph();
    if (const int first = headerLine_[slot - 1]) {
        fail("a second glyph for " + slotLabel(slot) + " (the first is at line " + std::to_string(first) + ")");
    }
    // Lines count from 1, so a stored line is never 0 and also marks the slot as taken, even when
    // no rows follow.
    headerLine_[slot - 1] = line_;
    current_ = slot;
}

void SheetParser::takeRow(std::string_view row) {
    if (current_ == 0) fail("a glyph row before the first \"glyph\" line");
    IndexedPicture& glyph = glyphs_[current_ - 1];
    // The first row sets the width and later rows must match it. Height 0 marks a glyph that has
    // no row yet.
    if (glyph.height > 0 && static_cast<int>(row.size()) != glyph.width) {
        fail("this row is " + std::to_string(row.size()) + " pixels wide, the rows above it " +
             std::to_string(glyph.width));
    }
    glyph.width = static_cast<int>(row.size());
    ++glyph.height;
    for (char c : row) {
        // Pixels are appended row by row from the left: with ink 15, ".#A" adds 0, 15, 10.
        // hexDigit has a value here because isRow let through nothing but ".", "#" and hex digits.
        glyph.indices.push_back(static_cast<std::uint8_t>(c == '.' ? 0 : c == '#' ? ink_ : *hexDigit(c)));
    }
}

void SheetParser::finishGlyph() {
    // Nothing is open before the first header, so the call from the first startGlyph ends here.
    if (current_ == 0) return;
    const IndexedPicture& glyph = glyphs_[current_ - 1];
    if (!glyphFitsSlot(glyph.width, glyph.height)) {
        // The size is known once all rows are in, so the error points to the glyph's header line
        // and not to the line being read. A glyph of 16 x 12 takes 4 + 8 x 12 = 100 bytes and
        // fits; a 13th row makes it 108.
        throw SheetError(headerLine_[current_ - 1],
                         "the glyph of " + slotLabel(current_) + " is " + std::to_string(glyph.width) + " x " +
                             std::to_string(glyph.height) + " and takes " +
                             std::to_string(imageSizeBytes(glyph.width, glyph.height)) +
                             " bytes; a glyph slot holds 100");
    }
    current_ = 0;
}

void SheetParser::requireAllGlyphs() const {
    constexpr int kNamedAtMost = 5;  // keeps the message on one readable line
    std::string missing;
    int count = 0;
    for (int slot = 1; slot <= kGlyphSlotCount; ++slot) {
        // What counts is the header, not the rows: a header without rows gives an empty 0 x 0
        // glyph and satisfies this check.
        if (slot == kUnusedGlyphSlot || headerLine_[slot - 1] != 0) continue;
        if (++count <= kNamedAtMost) {
            missing += (missing.empty() ? "" : ", ") + slotLabel(slot) + " (slot " + std::to_string(slot) + ")";
        }
    }
    // With 8 slots lacking a glyph, five are named and the text ends in "and 3 more".
    if (count > kNamedAtMost) missing += " and " + std::to_string(count - kNamedAtMost) + " more";
    if (count > 0) throw SheetError(0, "no glyph for " + missing);
}

// The colour "#" stands for: the commonest colour other than 0.
int commonestInk(const FontGlyphs& glyphs) {
    std::array<long, 16> count{};
    for (const IndexedPicture& glyph : glyphs) {
        for (std::uint8_t index : glyph.indices) ++count[index & 15];
    }
    // The search starts from the default and replaces it only on a higher count. A tie with the
    // default keeps 15, a tie between other colours goes to the lower number, and a font with no
    // coloured pixels gets 15.
    int ink = kDefaultInk;
    for (int colour = 1; colour < 16; ++colour) {
        if (count[colour] > count[ink]) ink = colour;
    }
    return ink;
}

// The counterpart of glyphHeaderSlot and slotHeaderSlot: a slot without a character can be named
// by number alone.
std::string glyphHeader(int slot) {
    const auto c = slotCharacter(slot);
    if (!c) return "slot " + std::to_string(slot);
    if (*c == ' ') return "glyph space";
    return std::string("glyph ") + static_cast<char>(*c);
}

void writeRows(std::string& out, const IndexedPicture& glyph, int ink) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            // Pixels lie row after row, so pixel (x, y) is at y x width + x. The mask keeps the
            // index within the 16 digits of kHex.
            const int index = glyph.indices[static_cast<std::size_t>(y) * glyph.width + x] & 15;
            out += index == 0 ? '.' : index == ink ? '#' : kHex[index];
        }
        out += '\n';
    }
}

// Each line starts with ";" so that the parser skips this text when the sheet is read back.
constexpr std::string_view kSheetIntroduction =
    "; VREN bitmap font: 68 glyph slots. Build the font file with\n"
    ";   vren-image font <this sheet> CHARS.SET\n"
    "; \"glyph X\" starts the glyph of character X (\"glyph space\" for the blank,\n"
    "; \"slot 39\" for the slot of no character). Its rows follow: \".\" is colour 0,\n"
    "; \"#\" the ink colour, 0-9 and A-F any of the 16 colours. All rows of a glyph\n"
    "; have the same width; a glyph takes 4 + 4 x ((width + 7) / 8) x height bytes\n"
    "; and must fit in 100. Lines starting with \";\" are comments.\n";

}  // namespace

FontGlyphs parseGlyphSheet(std::string_view text) { return SheetParser().parse(text); }

std::string writeGlyphSheet(const FontGlyphs& glyphs) {
    const int ink = commonestInk(glyphs);
    std::string out(kSheetIntroduction);
    // Stands before the first glyph, since the parser gives "#" the ink in force when it reads the
    // row.
    out += "ink " + std::to_string(ink) + "\n";
    for (int slot = 1; slot <= kGlyphSlotCount; ++slot) {
        const IndexedPicture& glyph = glyphs[slot - 1];
        // Rows of text cannot carry such a size: a 0 x 5 glyph would become five blank lines,
        // which the parser skips, and come back as 0 x 0. An image of 0 x 0 passes and is written
        // as a header alone.
        if ((glyph.width == 0) != (glyph.height == 0)) {
            throw ToolError("the glyph of " + slotLabel(slot) + " is " + std::to_string(glyph.width) + " x " +
                            std::to_string(glyph.height) + ", which rows of text cannot show");
        }
        out += "\n" + glyphHeader(slot) + "\n";
        writeRows(out, glyph, ink);
    }
    return out;
}

}  // namespace vren::image_tool
