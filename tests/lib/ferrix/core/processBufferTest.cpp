#include "ferrix/core/processBuffer.h"

#include "ferrix/initSteps.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using ferrix::core::allocProcessBuffer;
using ferrix::core::releaseProcessBuffer;

class ProcessBufferTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(ferrix::init()); }
    void TearDown() override
    {
        ferrix::core::setProcessBufferHeapExcessEnabled(true);
        EXPECT_TRUE(ferrix::exit());
    }
};

TEST_F(ProcessBufferTest, ZeroBytesTakesTwoWords)
{
    char* a = static_cast<char*>(allocProcessBuffer(0));
    char* b = static_cast<char*>(allocProcessBuffer(1));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(b - a, 8);
    releaseProcessBuffer(b);
    releaseProcessBuffer(a);
}

TEST_F(ProcessBufferTest, TopFallsBackOnlyWhenEverythingAboveIsReleased)
{
    void* a = allocProcessBuffer(16);
    void* b = allocProcessBuffer(16);
    void* c = allocProcessBuffer(16);
    releaseProcessBuffer(a);
    void* d = allocProcessBuffer(16);
    EXPECT_GT(d, c) << "a free block below top is not reused";
    releaseProcessBuffer(d);
    releaseProcessBuffer(c);
    // c was the top block and b is still in use: top returns to c's start.
    EXPECT_EQ(allocProcessBuffer(16), c);
    releaseProcessBuffer(c);
    releaseProcessBuffer(b);
    // Releasing the top block b also takes the free block a below it.
    EXPECT_EQ(allocProcessBuffer(16), a);
    releaseProcessBuffer(a);
}

TEST_F(ProcessBufferTest, FreeNeighboursMergeSoTopFallsPastThemInOneRelease)
{
    void* a = allocProcessBuffer(8);
    void* b = allocProcessBuffer(8);
    void* c = allocProcessBuffer(8);
    void* d = allocProcessBuffer(8);
    releaseProcessBuffer(b);
    releaseProcessBuffer(c);
    releaseProcessBuffer(d);
    EXPECT_EQ(allocProcessBuffer(8), b);
    releaseProcessBuffer(b);
    releaseProcessBuffer(a);
    EXPECT_EQ(allocProcessBuffer(8), a);
    releaseProcessBuffer(a);
}

TEST_F(ProcessBufferTest, OversizeRequestsGoToTheGeneralHeapOrFail)
{
    struct Case
    {
        int size;
        bool excess;
        bool expectNull;
    };
    const Case cases[] = {
        {65528, false, false},  // exactly the whole heap
        {65529, false, true},
        {65529, true, false},
        {-1, true, true},
    };
    for (const Case& c : cases)
    {
        ferrix::core::setProcessBufferHeapExcessEnabled(c.excess);
        void* p = allocProcessBuffer(c.size);
        EXPECT_EQ(p == nullptr, c.expectNull) << c.size << " excess " << c.excess;
        releaseProcessBuffer(p);
    }
    ferrix::core::setProcessBufferHeapExcessEnabled(false);
    void* whole = allocProcessBuffer(65528);
    EXPECT_EQ(allocProcessBuffer(0), nullptr) << "an exhausted heap reports null";
    releaseProcessBuffer(whole);
    releaseProcessBuffer(nullptr);
}

TEST(ProcessBufferLifetimeTest, WithoutTheEngineEveryRequestFailsWhenExcessIsOff)
{
    ferrix::core::setProcessBufferHeapExcessEnabled(false);
    EXPECT_EQ(allocProcessBuffer(4), nullptr);
    ferrix::core::setProcessBufferHeapExcessEnabled(true);
    void* general = allocProcessBuffer(4);
    EXPECT_NE(general, nullptr);
    releaseProcessBuffer(general);
}

TEST(ProcessBufferLifetimeTest, EngineExitListsBlocksStillInUse)
{
    testing_support::CapturingLogger logger;
    ASSERT_TRUE(ferrix::init());
    void* kept = allocProcessBuffer(10);
    ASSERT_TRUE(ferrix::exit());
    char address[32];
    std::snprintf(address, sizeof(address), "0x%08lx:       12",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(kept)));
    using Line = testing_support::CapturingLogger::Line;
    const std::vector<Line> expected = {
        {"Freeing process buffer heap would fail due to the following allocated blocks:",
         ferrix::ELL_ERROR},
        {address, ferrix::ELL_ERROR},
        {"Freeing anyways (at Ferrix exit)", ferrix::ELL_ERROR},
    };
    EXPECT_EQ(logger.lines, expected);
}

TEST(ProcessBufferLifetimeTest, ScopedArrayReleasesItsBlock)
{
    ASSERT_TRUE(ferrix::init());
    void* first = nullptr;
    {
        ferrix::core::SScopedProcessArray<int> array(100);
        first = array.get();
        array[99] = 7;
    }
    void* again = allocProcessBuffer(400);
    EXPECT_EQ(again, first);
    releaseProcessBuffer(again);
    ASSERT_TRUE(ferrix::exit());
}

}  // namespace
