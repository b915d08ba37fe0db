#include "platform/FrameClock.h"

#include "support/ManualMonotonicClock.h"

#include <gtest/gtest.h>

namespace
{

TEST(FrameClockTest, TicksEverySecondRefreshWithoutCatchingUpAfterAStall)
{
    ManualMonotonicClock clock(5000);
    platform::FrameClock frames(clock);
    frames.setFrameInterval(2);
    EXPECT_FALSE(frames.waitForTick());  // stopped: no tick and no sleep
    frames.startAnimation();
    EXPECT_EQ(frames.tickPeriodUs(), 33333u);

    ASSERT_TRUE(frames.waitForTick());  // the first tick is due at once
    EXPECT_EQ(clock.m_sleptUs, 0u);
    ASSERT_TRUE(frames.waitForTick());
    EXPECT_EQ(clock.m_sleptUs, 33333u);

    clock.m_nowUs += 500000;  // a long frame
    const std::uint64_t slept = clock.m_sleptUs;
    ASSERT_TRUE(frames.waitForTick());
    ASSERT_TRUE(frames.waitForTick());
    EXPECT_EQ(clock.m_sleptUs - slept, 33333u);  // one late tick, then the normal pace
}

TEST(FrameClockTest, KeepsItsIntervalsAsADisplayLinkDoes)
{
    ManualMonotonicClock clock(5000);
    platform::FrameClock frames(clock);
    frames.setFrameInterval(3);
    frames.setFrameInterval(0);
    frames.setFrameInterval(-1);
    EXPECT_EQ(frames.frameInterval(), 3);
    frames.setAnimationInterval(1.0 / 120.0);
    EXPECT_EQ(frames.tickPeriodUs(), 50000u);  // the timer interval does not pace a display link
    frames.startAnimation();
    frames.startAnimation();
    frames.stopAnimation();
    EXPECT_FALSE(frames.isAnimating());
}

}  // namespace
