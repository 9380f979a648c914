// What page 0 shows besides its pixels and printed characters, kept for the
// terminal, which shows text as characters: the program's bitmap-font text
// with the cells nearest to it, and the one-pixel frames of panels. The
// screen tells what it draws (DrawingWatcher); this keeps the marks of both
// pages from it, so that putting the saved page back brings its marks back
// too.
//
// keepTextMarks() gives a screen its marks before anything is drawn (the
// terminal backends do it when they are made); marksOf() reads them, and a
// screen without them has none.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture/screen.h"

namespace vren {

// A character of the program's own bitmap font as drawn on page 0, and the
// text cell (row, column from 1) nearest to it. Gone once a pixel of its
// glyph changes.
struct FontMark {
    PixelArea glyph;
    int row = 0;
    int column = 0;
    unsigned char ch = ' ';
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    friend bool operator==(const FontMark&, const FontMark&) = default;
};

// A one-pixel frame drawn with drawBox, until a pixel of its outline changes.
struct FrameMark {
    PixelArea outline;
    std::uint8_t colour = 0;
    friend bool operator==(const FrameMark&, const FrameMark&) = default;
};

class TextMarks final : public DrawingWatcher {
public:
    const std::vector<FontMark>& fontText() const { return pages_[0].fontText; }
    const std::vector<FrameMark>& frames() const { return pages_[0].frames; }

    void cleared() override;
    void pixelsChanged(const PixelArea& area) override;
    bool pageCopied(int from, int to) override;
    bool boxDrawn(const PixelArea& outline, int colour) override;
    bool fontTextDrawn(const Page& page, int x, int y, int pitch, int height, std::string_view text) override;

private:
    struct PageMarks {
        std::vector<FontMark> fontText;
        std::vector<FrameMark> frames;
        std::uint32_t fontTextBands = 0;  // bit n: some font text reaches into text row n + 1
    };
    std::array<PageMarks, 2> pages_{};
};

// Gives `screen` marks of its own from now on, unless it has them already.
void keepTextMarks(Screen& screen);
// The marks of `screen`; none (every cell picture) when it keeps none.
const TextMarks& marksOf(const Screen& screen);

}  // namespace vren
