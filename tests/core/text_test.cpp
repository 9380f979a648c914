/*
 * Tables of short texts pin down how fixed-width fields are filled, cut out and stripped of
 * blanks. Positions count from one, and a part that starts behind the end is empty or all blanks,
 * never an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/text.h"

namespace vren::test {
namespace {

using namespace std::string_view_literals;

TEST(Text, FieldsArePaddedOrCutToTheirWidth) {
    const struct {
        std::string_view text;
        std::size_t width;
        std::string_view fitted;
    } cases[] = {{"", 4, "    "}, {"AB", 4, "AB  "}, {"ABCD", 4, "ABCD"}, {"ABCDEF", 4, "ABCD"}, {"AB", 0, ""}};
    for (const auto& c : cases) EXPECT_EQ(padded(c.text, c.width), c.fitted) << c.text << " to " << c.width;
}

TEST(Text, PartsCountFromOneAndArePaddedWhenTheTextEndsEarly) {
    EXPECT_EQ(textPart("NMARGOT", 2, 3), "MAR");
    // Position 6 of the seven letters is the O, so two characters are left; textPart returns
    // those, while paddedPart would fill up to the width.
    EXPECT_EQ(textPart("NMARGOT", 6, 5), "OT");
    EXPECT_EQ(textPart("NMARGOT", 9, 5), "");
    EXPECT_EQ(paddedPart("NMARGOT", 2, 8), "MARGOT  ");
    EXPECT_EQ(paddedPart("NMARGOT", 9, 3), "   ");
}

TEST(Text, BlanksLeaveOnlyTheEndsAsked) {
    // The set of blanks is the caller's choice: with a blank alone, the carriage return at the end
    // stops the stripping. Texts with NULs are sv literals, because a plain literal would end at
    // its first NUL.
    const struct {
        std::string_view text;
        BlankEnds ends;
        std::string_view blanks;
        std::string_view left;
    } cases[] = {
        {"  A B  ", BlankEnds::both, " ", "A B"},
        {"  A B  ", BlankEnds::leading, " ", "A B  "},
        {"  A B  ", BlankEnds::trailing, " ", "  A B"},
        {"     ", BlankEnds::both, " ", ""},
        {"     ", BlankEnds::leading, " ", ""},
        {"     ", BlankEnds::trailing, " ", ""},
        {"", BlankEnds::both, " ", ""},
        {"A\t \r", BlankEnds::trailing, " ", "A\t \r"},
        {"\tA\t \r", BlankEnds::both, " \t\r", "A"},
        {"NEW GAME \0\0"sv, BlankEnds::trailing, " \0"sv, "NEW GAME"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutBlanks(c.text, c.ends, c.blanks), c.left) << '"' << c.text << '"';
    }
    EXPECT_EQ(withoutTrailingBlanks(" A  "), " A");
}

}  // namespace
}  // namespace vren::test
