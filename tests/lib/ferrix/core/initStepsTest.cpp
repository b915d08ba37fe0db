#include "ferrix/initSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> s_calls;

void firstStep(bool start)
{
    s_calls.push_back(start ? "first start" : "first end");
}
void secondStep(bool start)
{
    s_calls.push_back(start ? "second start" : "second end");
}

TEST(InitStepsTest, StepsStartInOrderEndInReverseAndNestedCallsOnlyCount)
{
    ferrix::registerInitStep(&firstStep);
    const int count = ferrix::registerInitStep(&secondStep);
    EXPECT_GE(count, 2);

    EXPECT_TRUE(ferrix::init());
    EXPECT_FALSE(ferrix::init());
    EXPECT_EQ(s_calls, (std::vector<std::string>{"first start", "second start"}));
    EXPECT_FALSE(ferrix::exit());
    EXPECT_EQ(s_calls.size(), 2u);
    EXPECT_TRUE(ferrix::exit());
    EXPECT_EQ(s_calls,
              (std::vector<std::string>{"first start", "second start", "second end", "first end"}));
    EXPECT_FALSE(ferrix::exit()) << "an unbalanced exit is refused";
    EXPECT_TRUE(ferrix::init());
    EXPECT_TRUE(ferrix::exit());
}

}  // namespace
