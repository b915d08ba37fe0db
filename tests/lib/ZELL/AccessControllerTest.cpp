#include "zell/AccessController.h"

#include "zell/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

using namespace std::chrono_literals;

TEST(MutexTest, TryLockFailsAtOnceWhileAnotherThreadHoldsIt)
{
    zell::Mutex mutex;
    mutex.Lock();
    bool gotIt = true;
    std::thread([&] { gotIt = mutex.TryLock(); }).join();
    EXPECT_FALSE(gotIt);
    mutex.Unlock();

    std::thread(
        [&]
        {
            gotIt = mutex.TryLock();
            mutex.Unlock();
        })
        .join();
    EXPECT_TRUE(gotIt);
}

TEST(AccessControllerTest, ReadersShareAndWriterWaitsForEveryReader)
{
    zell::AccessController controller;
    controller.GetReadAccess();
    std::atomic<bool> secondReaderIn{false};
    std::thread(
        [&]
        {
            controller.GetReadAccess();
            secondReaderIn = true;
            controller.ReleaseReadAccess();
        })
        .join();
    EXPECT_TRUE(secondReaderIn);

    std::atomic<bool> writerIn{false};
    std::thread writer(
        [&]
        {
            controller.GetWriteAccess();
            writerIn = true;
            controller.ReleaseWriteAccess();
        });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(writerIn) << "write access granted while a reader holds the lock";
    controller.ReleaseReadAccess();
    writer.join();
    EXPECT_TRUE(writerIn);
}

TEST(AccessControllerTest, ReaderWaitsForTheWriter)
{
    zell::AccessController controller;
    controller.GetWriteAccess();
    std::atomic<bool> readerIn{false};
    std::thread reader(
        [&]
        {
            zell::ReadAccess access(controller);
            readerIn = true;
        });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(readerIn);
    controller.ReleaseWriteAccess();
    reader.join();
    EXPECT_TRUE(readerIn);
}

}  // namespace
