/*
 * Checks the wording of the question that offers to restore a saved message. Each case gives an
 * addressee, the saved date and time and today's date, and compares the whole question. The date
 * appears only when it is not today's, and the wording shrinks in steps to stay within the width.
 */
#include "editor/unsent_draft.h"

#include <gtest/gtest.h>

namespace vren::test {
namespace {

// The question names the addressee, the time and the day when it is
// another, in as many words as the frame's 64 columns take.
TEST(RestoreQuestion, NamesTheAddresseeAndTheTimeInsideTheFrame) {
    // With 25 letters the full wording takes 69 columns, so "your message" goes, leaving 56. With
    // date and time even the short form takes 70, so the time goes too, leaving 61.
    const std::string longest(25, 'W');
    const struct {
        std::string addressee;
        const char* savedDate;
        const char* savedTime;
        const char* today;
        std::string question;
    } cases[] = {
        {"DESMOND", "12-24-1993", "14:05:09", "12-24-1993", "Restore your message to DESMOND of 14.05 ? (Y or N)"},
        {"DESMOND     ", "12-24-1993", "00:00:59", "12-24-1993", "Restore your message to DESMOND of 00.00 ? (Y or N)"},
        {"VIK", "12-24-1993", "23:59:00", "12-25-1993", "Restore your message to VIK of 12-24-1993 at 23.59 ? (Y or N)"},
        {"DESMOND", "12-24-1992", "14:05:09", "12-24-1993", "Restore to DESMOND of 12-24-1992 at 14.05 ? (Y or N)"},
        {longest, "12-24-1993", "14:05:09", "12-24-1993", "Restore to " + longest + " of 14.05 ? (Y or N)"},
        {longest, "12-24-1992", "14:05:09", "12-24-1993", "Restore to " + longest + " of 12-24-1992 ? (Y or N)"},
        {"", "12-24-1993", "14:05:09", "12-24-1993", "Restore your message of 14.05 ? (Y or N)"},
        {std::string(80, 'L'), "12-24-1992", "14:05:09", "12-24-1993",
         "Restore to " + std::string(28, 'L') + " of 12-24-1992 ? (Y or N)"},
    };
    for (const auto& k : cases) {
        // Blanks behind the name are cut, and so are the seconds, without rounding: 00:00:59
        // becomes 00.00.
        const std::string question = restoreQuestion(k.addressee, k.savedDate, k.savedTime, k.today);
        EXPECT_EQ(question, k.question) << k.addressee;
        EXPECT_LE(question.size(), kRestoreQuestionWidth) << "fits the dialog panel: " << question;
    }
}

}  // namespace
}  // namespace vren::test
