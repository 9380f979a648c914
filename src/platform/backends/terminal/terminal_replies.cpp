/*
 * Separates terminal reports from typed keys in one input buffer and turns them into a pixel size
 * for picture cells. takeAnswers() tries to parse a report at each position: a complete one is cut
 * out and recorded, a byte that starts none is kept as input, and an incomplete one is kept with
 * everything after it. sixelCellSize() then decides from the collected answers, and gets the size
 * through cellPixels().
 */
#include "platform/backends/terminal/terminal_replies.h"

#include <vector>

namespace vren {
namespace {

// Cells larger than this are no cell size a terminal reports sensibly.
constexpr int kLargestCellPixels = 256;
constexpr std::size_t kLongestAnswer = 64;

enum class Scan { answer, noAnswer, unfinished };

struct Parsed {
    Scan scan = Scan::noAnswer;
    std::size_t length = 0;
};

// "ESC [", an optional "?", numbers and semicolons, a final 'c' or 't'.
Parsed parseAnswer(std::string_view input, bool& isAttributes, std::vector<int>& numbers) {
    // A single byte may be the ESC of an answer or a typed key; either way it stays in the input,
    // so the two need not be told apart.
    if (input.size() < 2) return {input.size() == 1 ? Scan::unfinished : Scan::noAnswer, 0};
    if (input[0] != '\x1b' || input[1] != '[') return {};
    std::size_t at = 2;
    isAttributes = at < input.size() && input[at] == '?';
    if (isAttributes) ++at;
    // One zero to begin with keeps back() valid before the first digit and makes an omitted number
    // 0: "63;;4" gives 63, 0, 4.
    numbers.assign(1, 0);
    for (; at < input.size() && at < kLongestAnswer; ++at) {
        const char ch = input[at];
        if (ch >= '0' && ch <= '9') {
            // Further digits are dropped once the value reaches 100000, so it never exceeds 999999
            // and cannot overflow.
            if (numbers.back() < 100000) numbers.back() = numbers.back() * 10 + (ch - '0');
        } else if (ch == ';') {
            numbers.push_back(0);
        } else if ((ch == 'c' && isAttributes) || (ch == 't' && !isAttributes)) {
            return {Scan::answer, at + 1};
        } else {
            return {};
        }
    }
    // Input that ran out may still be completed later; 64 bytes without a final letter are given
    // up, so that a stray "ESC [" cannot hold back the keys behind it.
    return {at >= kLongestAnswer ? Scan::noAnswer : Scan::unfinished, 0};
}

std::optional<PixelSize> sizeOf(const std::vector<int>& numbers) {
    if (numbers.size() != 3 || numbers[1] < 1 || numbers[2] < 1) return std::nullopt;
    return PixelSize{numbers[2], numbers[1]};
}

void take(bool isAttributes, const std::vector<int>& numbers, TerminalAnswers& answers) {
    if (isAttributes) {
        answers.attributesCame = true;
        // The first number is skipped, so a leading 4 does not count as sixel.
        for (std::size_t i = 1; i < numbers.size(); ++i) answers.sixel = answers.sixel || numbers[i] == 4;
    } else if (numbers[0] == 6) {
        answers.cell = sizeOf(numbers);
    } else if (numbers[0] == 4) {
        answers.textArea = sizeOf(numbers);
    }
}

bool sensible(const PixelSize& cell) {
    return cell.width >= 1 && cell.height >= 1 && cell.width <= kLargestCellPixels && cell.height <= kLargestCellPixels;
}

}  // namespace

void takeAnswers(std::string& input, TerminalAnswers& answers) {
    std::string rest;
    std::size_t at = 0;
    while (at < input.size()) {
        bool isAttributes = false;
        std::vector<int> numbers;
        const Parsed parsed = parseAnswer(std::string_view(input).substr(at), isAttributes, numbers);
        if (parsed.scan == Scan::answer) {
            take(isAttributes, numbers, answers);
            at += parsed.length;
        } else if (parsed.scan == Scan::unfinished) {
            rest += input.substr(at);
            break;
        } else {
            // Moves on by one byte only, so an answer right behind a typed key is still found.
            rest += input[at++];
        }
    }
    input = std::move(rest);
}

std::optional<PixelSize> cellPixels(const TerminalAnswers& answers, TerminalSize cells) {
    if (answers.cell && sensible(*answers.cell)) return answers.cell;
    if (answers.textArea && cells.columns > 0 && cells.rows > 0) {
        // The division rounds down: 1000 pixels over 80 columns give 12. A result of 0 is refused
        // by sensible().
        const PixelSize cell{answers.textArea->width / cells.columns, answers.textArea->height / cells.rows};
        if (sensible(cell)) return cell;
    }
    return std::nullopt;
}

std::optional<PixelSize> sixelCellSize(PictureChoice choice, const TerminalAnswers& answers, TerminalSize cells) {
    if (choice == PictureChoice::blocks || (choice == PictureChoice::ask && !answers.sixel)) return std::nullopt;
    const auto cell = cellPixels(answers, cells);
    if (cell) return cell;
    if (choice == PictureChoice::sixel) return PixelSize{kCellWidth, kCellHeight};
    return std::nullopt;
}

}  // namespace vren
