#include "Utils/TimerUtil.h"

#include <gtest/gtest.h>

namespace
{

TEST(TimerUtilTest, CountsDownToZeroAndStays)
{
    TimerUtil timer;
    EXPECT_TRUE(timer.IsStopped());
    timer.Update(40);
    EXPECT_EQ(timer.GetRemainingTime(), 0);

    timer.Start(100);
    int shown[4];
    for (int& remaining : shown)
    {
        timer.Update(40);
        remaining = timer.GetRemainingTime();
    }
    EXPECT_EQ(shown[0], 60);
    EXPECT_EQ(shown[1], 20);
    EXPECT_EQ(shown[2], 0);
    EXPECT_EQ(shown[3], 0);
    EXPECT_FALSE(timer.IsStopped());

    timer.Start(0xFFFFFFFFu);
    timer.Update(0xFFFFFFFFu);
    EXPECT_EQ(timer.GetRemainingTime(), 0);
}

}  // namespace
