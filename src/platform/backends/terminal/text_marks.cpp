/*
 * Keeps, for each of two pages, the font characters and panel frames that were drawn and whose
 * pixels have not been changed since. Drawing adds marks to page 0 and pixel changes take them
 * away there; page 1 gets its marks by copying, and a copy to page 0 brings them back. The methods
 * that return bool tell whether page 0's marks became different. A page's fontTextBands must cover
 * its fontText, since pixelsChanged() relies on it to skip the search.
 */
#include "platform/backends/terminal/text_marks.h"

#include <algorithm>
#include <memory>

namespace vren {
namespace {

int rowOf(int y) { return y / kCellHeight + 1; }

// Cuts an area to the screen. One that lies wholly outside comes back with x1 beyond x2 or y1
// beyond y2, so the caller has to test empty().
PixelArea onScreen(int x1, int y1, int x2, int y2) {
    return {std::max(x1, 0), std::max(y1, 0), std::min(x2, kScreenWidth - 1), std::min(y2, kScreenHeight - 1)};
}

// The most frequent colour of an area of a page, and the most frequent one
// besides it (the same colour when there is no other).
std::pair<std::uint8_t, std::uint8_t> twoMainColours(const Page& page, const PixelArea& area) {
    std::array<int, 16> counts{};
    for (int y = area.y1; y <= area.y2; ++y) {
        for (int x = area.x1; x <= area.x2; ++x) ++counts[page[y * kScreenWidth + x] & 15];
    }
    // On a tie max_element takes the first, so the lower colour number wins. Zeroing its count
    // lets the same search find the runner-up.
    const auto first = static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    counts[first] = 0;
    const auto most = std::max_element(counts.begin(), counts.end());
    const auto second = *most > 0 ? static_cast<std::uint8_t>(most - counts.begin()) : first;
    return {first, second};
}

// The text rows an area reaches into, as bits from bit 0 for row 1.
std::uint32_t bandsOf(const PixelArea& area) {
    const int first = area.y1 / kCellHeight, last = area.y2 / kCellHeight;
    // Sets bits first to last by one subtraction: with first 1 and last 2 it is 8 - 2 = 6, bits 1
    // and 2, for rows 2 and 3. In 64 bits the shift still fits when last is 31.
    return static_cast<std::uint32_t>((std::uint64_t{2} << last) - (std::uint64_t{1} << first));
}

}  // namespace

void TextMarks::cleared() { pages_ = {}; }

void TextMarks::pixelsChanged(const PixelArea& area) {
    PageMarks& marks = pages_[0];
    // Most changes are far from any font text: only rows that hold some are searched.
    if ((marks.fontTextBands & bandsOf(area)) != 0) {
        std::erase_if(marks.fontText, [&](const FontMark& m) { return m.glyph.overlaps(area); });
        // Built again from the marks that remain, because one row's bit may stand for several
        // glyphs.
        marks.fontTextBands = 0;
        for (const FontMark& m : marks.fontText) marks.fontTextBands |= bandsOf(m.glyph);
    }
    std::erase_if(marks.frames, [&](const FrameMark& f) {
        // A change wholly within the lines leaves the frame standing. A frame too thin to have an
        // inside goes at any overlap.
        const PixelArea inside{f.outline.x1 + 1, f.outline.y1 + 1, f.outline.x2 - 1, f.outline.y2 - 1};
        const bool withinInside = !inside.empty() && area.x1 >= inside.x1 && area.x2 <= inside.x2 &&
                                  area.y1 >= inside.y1 && area.y2 <= inside.y2;
        return f.outline.overlaps(area) && !withinInside;
    });
}

bool TextMarks::pageCopied(int from, int to) {
    if (to != 0) {
        pages_[to] = pages_[from];
        return false;
    }
    PageMarks& shown = pages_[0];
    if (shown.fontText == pages_[from].fontText && shown.frames == pages_[from].frames) return false;
    shown = pages_[from];
    return true;
}

bool TextMarks::boxDrawn(const PixelArea& outline, int colour) {
    const FrameMark frame{outline, static_cast<std::uint8_t>(colour & 15)};
    std::vector<FrameMark>& frames = pages_[0].frames;
    if (std::find(frames.begin(), frames.end(), frame) != frames.end()) return false;
    frames.push_back(frame);
    return true;
}

// Reads the colours back from `page`, so the glyphs must already be drawn there. Glyphs lie
// `pitch` pixels apart, but their cells are always consecutive columns.
bool TextMarks::fontTextDrawn(const Page& page, int x, int y, int pitch, int height, std::string_view text) {
    const int row = std::clamp(rowOf(y + height / 2), 1, kTextRows);
    const int length = static_cast<int>(text.size());
    // The nearest cell to the first glyph, moved left where the text would
    // run past the last column.
    int column = std::clamp((x + kCellWidth / 2) / kCellWidth + 1, 1, kTextColumns);
    // With 80 columns, a text of 10 starts at column 71 at the latest. One longer than the row
    // starts at 1 and the loop cuts its end.
    column = std::max(1, std::min(column, kTextColumns - length + 1));
    std::vector<FontMark>& marks = pages_[0].fontText;
    bool changed = false;
    for (int i = 0; i < length && column + i <= kTextColumns; ++i) {
        const PixelArea glyph = onScreen(x + pitch * i, y, x + pitch * (i + 1) - 1, y + height - 1);
        if (glyph.empty()) continue;
        const auto [background, foreground] = twoMainColours(page, glyph);
        const FontMark mark{glyph, row, column + i, static_cast<unsigned char>(text[i]), foreground, background};
        const auto same = std::find_if(marks.begin(), marks.end(), [&](const FontMark& m) { return m.glyph == glyph; });
        if (same != marks.end() && *same == mark) continue;
        // Another character or colour on exactly the same glyph area replaces the old mark, so
        // that area has one mark at most.
        if (same != marks.end()) marks.erase(same);
        marks.push_back(mark);
        pages_[0].fontTextBands |= bandsOf(glyph);
        changed = true;
    }
    return changed;
}

void keepTextMarks(Screen& screen) {
    if (!dynamic_cast<const TextMarks*>(screen.watcher())) screen.watch(std::make_unique<TextMarks>());
}

const TextMarks& marksOf(const Screen& screen) {
    static const TextMarks none;
    const auto* marks = dynamic_cast<const TextMarks*>(screen.watcher());
    return marks ? *marks : none;
}

}  // namespace vren
