#include "zell/ZellThread.h"

#include "zell/ZellTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

using namespace std::chrono_literals;

TEST(ZellThreadTest, SleepKeepsThePeriodAndTakesOffTheOverrun)
{
    struct Case
    {
        double previousStart;
        double passStart;
        double passEnd;
        int sleepMs;
    };
    const Case cases[] = {
        {1.000, 1.033, 1.038, 28},       // steady period, 5 ms of work
        {1.000, 1.033, 1.073, 1},        // a 40 ms callback is followed by the 1 ms minimum
        {1.000, 1.050, 1.050, 16},       // a 50 ms period leaves a 16 ms budget
        {1.000, 1.050, 1.060, 6},        // ... minus the pass's own work
        {1.000, 1.100, 1.100, 1},        // far behind: never below 1 ms
        {0.0, 5000000.0, 5000000.0, 1},  // the first pass measures from the clock's origin
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(zell::ZellThread::SleepAfterPassMs(c.previousStart, c.passStart, c.passEnd),
                  c.sleepMs)
            << c.previousStart << " " << c.passStart << " " << c.passEnd;
    }
}

void CountPass(void* counter, void*)
{
    ++*static_cast<std::atomic<int>*>(counter);
}

TEST(ZellThreadTest, PacesPassesUntilDestroyed)
{
    std::atomic<int> passes{0};
    const auto start = std::chrono::steady_clock::now();
    {
        zell::ZellThread thread(CountPass, &passes, nullptr);
        while (passes.load() < 3 && std::chrono::steady_clock::now() - start < 5s)
        {
            std::this_thread::sleep_for(5ms);
        }
    }
    const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
    const int atDestruction = passes.load();
    EXPECT_GE(atDestruction, 3);
    EXPECT_LE(atDestruction, elapsedMs / 30 + 2) << "passes are paced, not spinning";
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(passes.load(), atDestruction) << "no pass after destruction";
}

TEST(ZellThreadTest, DestroyedRightAwayJoinsAfterAtMostOnePass)
{
    std::atomic<int> passes{0};
    const auto start = std::chrono::steady_clock::now();
    {
        zell::ZellThread thread(CountPass, &passes, nullptr);
    }
    EXPECT_LE(passes.load(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST(ZellThreadTest, NullCallbackStartsNothing)
{
    zell::ZellThread thread(nullptr, nullptr, nullptr);
}

double FixedClock()
{
    return 42.5;
}

TEST(ZellTimeTest, InjectedClockReplacesTheMonotonicOne)
{
    const double before = zell::_GetTime();
    EXPECT_LE(before, zell::_GetTime());
    zell::SetZellClock(FixedClock);
    EXPECT_EQ(zell::_GetTime(), 42.5);
    zell::SetZellClock(nullptr);
    EXPECT_GE(zell::_GetTime(), before);
}

}  // namespace
