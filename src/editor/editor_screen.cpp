// The editing screen. The frame is drawn once over the backdrop; the message
// rows are redrawn whenever lines move or the view scrolls.
#include "editor/editor_screen.h"

#include "graphics/font_text.h"
#include "core/composer.h"
#include "core/text.h"

namespace vren {
namespace {

constexpr int kLabelColour = 13;
constexpr int kValueColour = 15;
constexpr int kPacketNameColour = 14;
constexpr int kLegendColumn = 58;
constexpr int kStatusRow = 23;

// Printed from column 5, the leading blank puts the first dot in column 6, where the message lines
// begin; the digits then count tens of the message's own columns, so the 1 stands under character
// 10.
constexpr std::string_view kRuler =
    " ....|....1....|....2....|....3....|....4....|....5....|....6....|....7";

void drawRuler(Composer& c) {
    c.screen.setTextColor(kLabelColour);
    c.screen.moveCursor(15, 5);
    c.screen.printLine(kRuler);
}

void drawKeyLegend(Composer& c) {
    c.screen.setTextColor(kValueColour);
    const std::string_view rows[] = {"F1-Case   F2-Save", "F3-Del    F4-Ins ", "F5-Clear  F6-Quit"};
    for (int i = 0; i < 3; ++i) {
        c.screen.moveCursor(19 + i, kLegendColumn);
        c.screen.printLine(rows[i]);
    }
    // These eight characters fill columns 58 to 65, so the packet name follows from column 66 on
    // the same row, in its own colour.
    c.screen.moveCursor(22, kLegendColumn);
    c.screen.printText("F7-Subj ");
    c.screen.setTextColor(kPacketNameColour);
    c.screen.printLine(withoutTrailingBlanks(c.handover.packetFileName()));
}

// "C 00 L 00 INS OFF": labels in one colour, values in another.
void drawStatusLine(Composer& c) {
    c.screen.moveCursor(kStatusRow, kLegendColumn);
    // The widths of these pieces fix the columns that later updates write to: 58 + 2 = 60 and 60 +
    // 3 + 2 = 65 for the numbers, 65 + 3 + 4 = 72 for the indicator. A piece that changes length
    // needs those columns changed too.
    const std::pair<std::string_view, int> pieces[] = {
        {"C ", kLabelColour}, {"00 ", kValueColour}, {"L ", kLabelColour}, {"00 ", kValueColour},
        {"INS ", kLabelColour},
    };
    for (const auto& [text, colour] : pieces) {
        c.screen.setTextColor(colour);
        c.screen.printText(text);
    }
    c.screen.setTextColor(kValueColour);
    c.screen.printLine(c.state.insertIndicator);
}

void showStatusValue(Composer& c, int column, int number) {
    c.screen.setTextColor(kValueColour);
    c.screen.moveCursor(kStatusRow, column);
    c.screen.printNumberField(number, 2);
}

}  // namespace

void showLineCounter(Composer& c, int line) { showStatusValue(c, 60, line); }

void showColumnCounter(Composer& c, int column) { showStatusValue(c, 65, column); }

void showInsertIndicator(Composer& c) {
    c.screen.setTextColor(kValueColour);
    c.screen.moveCursor(kStatusRow, 72);
    c.screen.printLine(c.state.insertIndicator);
}

// Leaves the message rows to showMessageLines. The two numbers read 00 until showLineCounter and
// showColumnCounter write over them.
void drawEditorFrame(Composer& c) {
    drawRuler(c);
    drawSubject(c);
    drawFontText(c, 212, 456, inCapitals(c.state.bannerText));
    drawKeyLegend(c);
    drawStatusLine(c);
}

}  // namespace vren
