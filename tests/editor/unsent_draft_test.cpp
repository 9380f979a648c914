/*
 * Checks the question that offers an unsent message back, over a table of saved date, saved time
 * and today's date.
 */
#include "editor/unsent_draft.h"

#include <gtest/gtest.h>

namespace vren::test {
namespace {

TEST(RestoreQuestion, NamesTheTimeAndTheDayWhenItIsAnother) {
    const struct {
        const char* savedDate;
        const char* savedTime;
        const char* today;
        const char* question;
    } cases[] = {
        {"12-24-1993", "14:05:09", "12-24-1993", "Restore the message you were writing at 14.05 ? (Y or N)"},
        {"12-24-1993", "00:00:59", "12-24-1993", "Restore the message you were writing at 00.00 ? (Y or N)"},
        {"12-24-1993", "23:59:00", "12-25-1993", "Restore your message of 12-24-1993 at 23.59 ? (Y or N)"},
        {"12-24-1992", "14:05:09", "12-24-1993", "Restore your message of 12-24-1992 at 14.05 ? (Y or N)"},
    };
    // The year counts as well as the day: 12-24-1992 asked on 12-24-1993 still gets the dated
    // wording. Seconds are dropped, so 00:00:59 reads 00.00.
    for (const auto& k : cases) {
        const std::string question = restoreQuestion(k.savedDate, k.savedTime, k.today);
        EXPECT_EQ(question, k.question);
        EXPECT_LE(question.size(), 64u) << "fits the dialog panel";
    }
}

}  // namespace
}  // namespace vren::test
