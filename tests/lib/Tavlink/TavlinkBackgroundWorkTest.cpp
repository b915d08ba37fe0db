#include "Tavlink/TavlinkBackgroundWork.h"

#include "Tavlink/TavlinkMainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

TEST(TavlinkBackgroundWorkTest, JobsRunInTurnOffTheMainThreadAndReportOnIt)
{
    TavlinkMainThreadQueue mainThread;
    const std::thread::id main = std::this_thread::get_id();
    std::vector<int> ran;
    std::vector<std::string> reported;
    {
        TavlinkBackgroundWork work(mainThread);
        for (int job = 0; job < 3; ++job)
        {
            work.Run(
                [job, main, &ran]
                {
                    ran.push_back(std::this_thread::get_id() == main ? -1 : job);
                    return job != 1;
                },
                [job, main, &reported](bool result)
                {
                    reported.push_back(std::to_string(job) + (result ? " ok" : " failed") +
                                       (std::this_thread::get_id() == main ? "" : " off main"));
                });
        }
        work.WaitIdle();
        // Nothing reaches the caller before its own frame runs the queue.
        EXPECT_TRUE(reported.empty());
        EXPECT_EQ(mainThread.RunPending(), 3);
    }
    EXPECT_EQ(ran, std::vector<int>({0, 1, 2}));
    EXPECT_EQ(reported, std::vector<std::string>({"0 ok", "1 failed", "2 ok"}));
}

TEST(TavlinkBackgroundWorkTest, ClosingLetsTheRunningJobEndAndDropsTheWaitingOnes)
{
    TavlinkMainThreadQueue mainThread;
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<int> finished{0};
    std::thread releaser;
    {
        TavlinkBackgroundWork work(mainThread);
        work.Run(
            [&]
            {
                started = true;
                while (!release)
                {
                    std::this_thread::yield();
                }
                ++finished;
                return true;
            },
            nullptr);
        work.Run(
            [&]
            {
                ++finished;
                return true;
            },
            nullptr);
        while (!started)
        {
            std::this_thread::yield();
        }
        // The first job ends well after the close has begun.
        releaser = std::thread(
            [&release]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                release = true;
            });
    }
    releaser.join();
    EXPECT_EQ(finished, 1);
}

}  // namespace
