#include "Netlink/CEventQueue.h"

#include "Netlink/COnline.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

enum TestEvents
{
};

class EventQueueTest : public testing::Test
{
protected:
    void SetUp() override { GetOnline()->m_frameCount = 10; }
    void TearDown() override { GetOnline()->m_frameCount = 0; }

    CEventQueue<TestEvents, 100u> m_queue;
};

TEST_F(EventQueueTest, SameCodeIsFoundOldestFirstAndConsumedOneAtATime)
{
    const int first = 1;
    const int second = 2;
    m_queue.AddEvent(7, &first, sizeof(first));
    m_queue.AddEvent(7, &second, sizeof(second));
    int data = 0;
    EXPECT_EQ(m_queue.GetEventData(7, &data, sizeof(data)), 4);
    EXPECT_EQ(data, 1);
    EXPECT_TRUE(m_queue.HasEventOccured(7, false));
    EXPECT_TRUE(m_queue.ConsumeEvent(7));
    EXPECT_EQ(m_queue.GetEventData(7, &data, sizeof(data)), 4);
    EXPECT_EQ(data, 2);
    EXPECT_TRUE(m_queue.ConsumeEvent(7));
    EXPECT_FALSE(m_queue.ConsumeEvent(7));
    EXPECT_FALSE(m_queue.HasEvents());
}

TEST_F(EventQueueTest, EventsExpireAtFrame110OnlyWithALifetime)
{
    CEventQueue<TestEvents, 0u> keeping;
    m_queue.AddEvent(3, nullptr, 0);
    keeping.AddEvent(3, nullptr, 0);

    GetOnline()->m_frameCount = 109;
    EXPECT_TRUE(m_queue.HasEventOccured(3, false));
    GetOnline()->m_frameCount = 110;
    EXPECT_FALSE(m_queue.HasEventOccured(3, false));
    EXPECT_FALSE(m_queue.HasEvents()) << "the search removed the expired event";
    GetOnline()->m_frameCount = 100000;
    EXPECT_TRUE(keeping.HasEventOccured(3, false));
}

TEST_F(EventQueueTest, ExpiredEventsAreLeftToSearchesThatPassThem)
{
    m_queue.AddEvent(1, nullptr, 0);
    GetOnline()->m_frameCount = 200;
    m_queue.AddEvent(2, nullptr, 0);
    int data = 0;
    EXPECT_EQ(m_queue.GetEventData(1, &data, sizeof(data)), 0) << "data reads skip no event";
    EXPECT_TRUE(m_queue.HasEventOccured(2, false));
    EXPECT_EQ(m_queue.GetEventData(1, &data, sizeof(data)), -1);
}

TEST_F(EventQueueTest, EventDataCopies)
{
    const std::uint64_t eight = 0x1122334455667788ull;
    m_queue.AddEvent(5, &eight, sizeof(eight));
    m_queue.AddEvent(6, nullptr, 0);
    m_queue.AddEvent(8, &eight, 0);

    std::uint32_t small = 0xAAAAAAAA;
    EXPECT_EQ(m_queue.GetEventData(5, &small, sizeof(small)), -1);
    EXPECT_EQ(small, 0xAAAAAAAAu);
    EXPECT_EQ(m_queue.GetEventData(5, nullptr, 8), -1);
    EXPECT_EQ(m_queue.GetEventData(5, &small, 0), -1);
    EXPECT_EQ(m_queue.GetEventData(6, &small, sizeof(small)), 0);
    EXPECT_EQ(small, 0xAAAAAAAAu);
    EXPECT_EQ(m_queue.GetEventData(8, &small, sizeof(small)), 0) << "size 0 queues no data";
    EXPECT_EQ(m_queue.GetEventData(9, &small, sizeof(small)), -1);

    std::uint64_t copy = 0;
    EXPECT_EQ(m_queue.GetEventData(5, &copy, sizeof(copy)), 8);
    EXPECT_EQ(copy, eight);
    EXPECT_TRUE(m_queue.HasEventOccured(5, false)) << "reading data leaves the event queued";
}

TEST_F(EventQueueTest, ClearByCodeAndAll)
{
    m_queue.AddEvent(1, nullptr, 0);
    m_queue.AddEvent(2, nullptr, 0);
    m_queue.AddEvent(1, nullptr, 0);
    m_queue.Clear(1);
    EXPECT_FALSE(m_queue.HasEventOccured(1, false));
    EXPECT_TRUE(m_queue.HasEventOccured(2, false));
    m_queue.Clear();
    EXPECT_FALSE(m_queue.HasEvents());
}

}  // namespace
