/*
 * Checks the text form of whole numbers with a comma between groups of three digits.
 */
#include "game/popups/grouped_number.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

TEST(GroupedNumberTest, GroupsTheThousandsWithCommas) {
    struct Case {
        int value;
        std::string text;
    };
    // 999 and 1000 sit on either side of the first comma. -100 guards the sign, which must not
    // count as a digit: grouping by text length alone would give "-,100".
    const std::vector<Case> cases{{0, "0"},          {999, "999"},        {1000, "1,000"},
                                  {1250, "1,250"},   {100000, "100,000"}, {1234567, "1,234,567"},
                                  {-1250, "-1,250"}, {-100, "-100"}};
    for (const Case& c : cases) {
        EXPECT_EQ(GroupedNumber(c.value), c.text) << c.value;
    }
}

} // namespace
} // namespace Tessel::Game::Popups
