#include "ferrix/os/Timer.h"

#include "ferrix/os/IRealTimeClock.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::os::Timer;

class ManualClock : public ferrix::os::IRealTimeClock
{
public:
    ferrix::core::u64 getMicroSeconds() const override { return nowMs * 1000u; }
    void sleepMicroSeconds(ferrix::core::u64 durationUs) const override { sleptUs += durationUs; }
    ferrix::core::u64 nowMs = 5000;
    mutable ferrix::core::u64 sleptUs = 0;
};

class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Timer::setRealTimeClock(&m_clock);
        Timer::setSpeed(1.0f);
        Timer::setTime(0);
        Timer::initTimer();
    }
    void TearDown() override
    {
        while (Timer::VirtualTimerStopCounter < 0)
        {
            Timer::startTimer();
        }
        Timer::setSpeed(1.0f);
        Timer::setRealTimeClock(nullptr);
    }
    void advance(ferrix::core::u64 ms)
    {
        m_clock.nowMs += ms;
        Timer::tick();
    }

    ManualClock m_clock;
};

TEST_F(TimerTest, VirtualTimeFollowsTicksAtItsSpeed)
{
    advance(100);
    EXPECT_EQ(Timer::getTime(), 100u);
    Timer::setSpeed(2.0f);
    advance(100);
    EXPECT_EQ(Timer::getTime(), 300u);
    m_clock.nowMs += 50;
    EXPECT_EQ(Timer::getTime(), 300u) << "time only advances when tick samples the clock";
}

TEST_F(TimerTest, SleepsGoToTheInstalledSource)
{
    Timer::sleep(40);
    EXPECT_EQ(m_clock.sleptUs, 40000u) << "a run on a clock of its own never waits on the wall";
}

TEST_F(TimerTest, NestedStopsNeedAsManyStarts)
{
    advance(100);
    Timer::stopTimer();
    Timer::stopTimer();
    advance(500);
    Timer::startTimer();
    EXPECT_TRUE(Timer::isStopped());
    advance(500);
    EXPECT_EQ(Timer::getTime(), 100u);
    Timer::startTimer();
    EXPECT_FALSE(Timer::isStopped());
    advance(40);
    EXPECT_EQ(Timer::getTime(), 140u) << "resumes from the frozen time";
}

TEST_F(TimerTest, NegativeSpeedStandsStillWithoutStopping)
{
    advance(10);
    Timer::setSpeed(-1.0f);
    EXPECT_EQ(Timer::getSpeed(), 0.0f);
    advance(1000);
    EXPECT_EQ(Timer::getTime(), 10u);
    EXPECT_FALSE(Timer::isStopped());
}

TEST_F(TimerTest, RealTimeKeepsTheThirtyTwoBitMillisecondWrap)
{
    m_clock.nowMs = 0x100000000ull + 25;
    EXPECT_EQ(Timer::getRealTime(), 25u);
    EXPECT_EQ(Timer::getMicroSeconds(), (0x100000000ull + 25) * 1000u);
}

TEST(SystemClockTest, RealTimeIsMonotonic)
{
    Timer::setRealTimeClock(nullptr);
    ferrix::core::u64 previous = Timer::getMicroSeconds();
    for (int i = 0; i < 1000; ++i)
    {
        const ferrix::core::u64 now = Timer::getMicroSeconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

}  // namespace
