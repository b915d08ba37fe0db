// Fresh random seeds: the real time through the engine's clock, or the seed a launch pinned.
#include "Utils/SeedSource.h"

#include "ferrix/os/IRealTimeClock.h"
#include "ferrix/os/Timer.h"

#include <gtest/gtest.h>

namespace
{

class FixedClock : public ferrix::os::IRealTimeClock
{
public:
    FixedClock() { ferrix::os::Timer::setRealTimeClock(this); }
    ~FixedClock() override { ferrix::os::Timer::setRealTimeClock(nullptr); }
    ferrix::core::u64 getMicroSeconds() const override { return m_us; }
    ferrix::core::u64 m_us = 0;
};

TEST(SeedSourceTest, FreshSeedsAreTheRealTimeUnlessTheLaunchPinnedOne)
{
    FixedClock clock;
    clock.m_us = 123456789;
    EXPECT_EQ(SeedSource::Fresh(), 123456u) << "milliseconds of real time";

    SeedSource::Pin(7u);
    clock.m_us = 987654321;
    EXPECT_EQ(SeedSource::Fresh(), 7u);
    SeedSource::Pin(0u);
    EXPECT_EQ(SeedSource::Fresh(), 0u) << "0 is a seed like any other";

    SeedSource::Pin(std::nullopt);
    EXPECT_EQ(SeedSource::Fresh(), 987654u);
}

}  // namespace
