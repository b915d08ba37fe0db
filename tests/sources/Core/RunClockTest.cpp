#include "RunClock.h"

#include "ferrix/os/Timer.h"
#include "platform/FrameClock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

/// Wall milliseconds that call takes.
template <class Call>
long long WallMs(Call call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

TEST(RunClockTest, AFixedStepMovesOnlyBetweenFramesAndNeverWaits)
{
    RunClock clock(33);
    EXPECT_EQ(ferrix::os::Timer::getRealTime(), 0u);
    platform::FrameClock frames(clock);
    frames.startAnimation();
    std::uint32_t before = ferrix::os::Timer::getRealTime();
    for (int frame = 0; frame < 4; ++frame)
    {
        // A minute's sleep, through the frame pacing or the engine, passes no time at all.
        EXPECT_LT(WallMs(
                      [&]
                      {
                          EXPECT_TRUE(frames.waitForTick());
                          clock.sleepUs(60000000u);
                          ferrix::os::Timer::sleep(60000u);
                      }),
                  5000);
        EXPECT_EQ(ferrix::os::Timer::getRealTime(), before) << "frame " << frame;
        clock.FrameDone();
        EXPECT_EQ(ferrix::os::Timer::getRealTime() - before, 33u) << "frame " << frame;
        before = ferrix::os::Timer::getRealTime();
    }
}

TEST(RunClockTest, TheSteadyClockSleepsAndTheEngineGetsTheSystemClockBackAfterARun)
{
    {
        RunClock clock(0);
        const std::uint64_t start = clock.nowUs();
        clock.FrameDone();
        EXPECT_GE(WallMs([] { ferrix::os::Timer::sleep(20); }), 20);
        EXPECT_GE(clock.nowUs() - start, 20000u);
    }
    {
        RunClock fixed(10);
        fixed.FrameDone();
        EXPECT_EQ(ferrix::os::Timer::getMicroSeconds(), 10000u);
    }
    EXPECT_GT(ferrix::os::Timer::getMicroSeconds(), 10000u) << "the system's clock again";
}

}  // namespace
