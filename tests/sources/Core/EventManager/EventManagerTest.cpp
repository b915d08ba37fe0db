#include "Core/EventManager/EventManager.h"

#include "Core/EventManager/IEvent.h"
#include "Core/EventManager/IEventReceiver.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int EVENT_ID = 4;

class TestEvent : public IEvent
{
public:
    TestEvent() : IEvent(EVENT_ID) {}
};

/// Logs its name on every event and runs an optional action; consumes when told to.
class NamedReceiver : public IEventReceiver
{
public:
    NamedReceiver(std::vector<std::string>& log, std::string name) : m_log(log), m_name(name) {}

    bool onEvent(const IEvent* event, const EventManager*) override
    {
        EXPECT_EQ(event->getEventID(), EVENT_ID);
        m_log.push_back(m_name);
        if (m_action)
        {
            m_action();
        }
        return m_consume;
    }

    std::function<void()> m_action;
    bool m_consume = false;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

class EventManagerTest : public ::testing::Test
{
protected:
    std::vector<std::string> Raise()
    {
        m_log.clear();
        m_manager.Raise(TestEvent());
        return m_log;
    }

    EventManager m_manager;
    std::vector<std::string> m_log;
    NamedReceiver m_a{m_log, "a"};
    NamedReceiver m_b{m_log, "b"};
    NamedReceiver m_c{m_log, "c"};
    NamedReceiver m_d{m_log, "d"};
};

using Log = std::vector<std::string>;

TEST_F(EventManagerTest, DeliversByPriorityThenAttachOrder)
{
    EXPECT_TRUE(m_manager.Attach(EVENT_ID, &m_a, 10));
    EXPECT_TRUE(m_manager.Attach(EVENT_ID, &m_b, 15));
    EXPECT_TRUE(m_manager.Attach(EVENT_ID, &m_c, 0));
    EXPECT_TRUE(m_manager.Attach(EVENT_ID, &m_d, 10));
    EXPECT_EQ(Raise(), (Log{"b", "a", "d", "c"}));

    // A second attach to the same id is refused whatever its priority and moves nothing.
    EXPECT_FALSE(m_manager.Attach(EVENT_ID, &m_c, INT_MAX));
    EXPECT_EQ(Raise(), (Log{"b", "a", "d", "c"}));
    // The same receiver on another id is a separate registration.
    EXPECT_TRUE(m_manager.Attach(EVENT_ID + 1, &m_c, INT_MIN));

    NamedReceiver top(m_log, "top");
    EXPECT_TRUE(m_manager.Attach(EVENT_ID, &top, INT_MAX));
    EXPECT_EQ(Raise().front(), "top");
}

TEST_F(EventManagerTest, AConsumingReceiverStopsDelivery)
{
    m_manager.Attach(EVENT_ID, &m_a, 3);
    m_manager.Attach(EVENT_ID, &m_b, 2);
    m_manager.Attach(EVENT_ID, &m_c, 1);
    m_b.m_consume = true;
    EXPECT_EQ(Raise(), (Log{"a", "b"}));
}

TEST_F(EventManagerTest, DeliveryWalksASnapshotOfTheReceivers)
{
    m_manager.Attach(EVENT_ID, &m_a, 2);
    m_manager.Attach(EVENT_ID, &m_b, 1);
    // a attaches d and detaches itself during the raise.
    m_a.m_action = [this]
    {
        m_manager.Attach(EVENT_ID, &m_d, 5);
        EXPECT_TRUE(m_manager.Detach(EVENT_ID, &m_a));
        EXPECT_TRUE(m_manager.Detach(EVENT_ID, &m_b));
    };
    // d is not called by this raise; b, detached while a ran, still is.
    EXPECT_EQ(Raise(), (Log{"a", "b"}));
    m_a.m_action = nullptr;
    EXPECT_EQ(Raise(), (Log{"d"}));
}

TEST_F(EventManagerTest, DelayedDetachTakesEffectAtTheNextUpdate)
{
    m_manager.Attach(EVENT_ID, &m_a, 0);
    m_manager.Attach(EVENT_ID, &m_b, 0);
    EXPECT_FALSE(m_manager.DelayedDetach(EVENT_ID, &m_c));
    EXPECT_FALSE(m_manager.Detach(EVENT_ID, &m_c));
    EXPECT_FALSE(m_manager.DelayedDetach(EVENT_ID + 1, &m_a));

    m_a.m_action = [this] { EXPECT_TRUE(m_manager.DelayedDetach(EVENT_ID, &m_a)); };
    EXPECT_EQ(Raise(), (Log{"a", "b"}));
    m_a.m_action = nullptr;
    EXPECT_EQ(Raise(), (Log{"a", "b"})) << "still attached until the update";
    m_manager.Update(16.0);
    EXPECT_EQ(Raise(), (Log{"b"}));
}

TEST_F(EventManagerTest, ARegistrationQueuedTwiceOrDetachedMeanwhileIsRemovedOnce)
{
    m_manager.Attach(EVENT_ID, &m_a, 0);
    m_manager.Attach(EVENT_ID, &m_b, 0);
    m_manager.Attach(EVENT_ID, &m_c, 0);
    EXPECT_TRUE(m_manager.DelayedDetach(EVENT_ID, &m_a));
    EXPECT_TRUE(m_manager.DelayedDetach(EVENT_ID, &m_a));
    EXPECT_TRUE(m_manager.DelayedDetach(EVENT_ID, &m_b));
    EXPECT_TRUE(m_manager.Detach(EVENT_ID, &m_b));
    // b comes back before the update: a new registration the old entry must not remove.
    EXPECT_TRUE(m_manager.Attach(EVENT_ID, &m_b, 0));
    m_manager.Update(16.0);
    EXPECT_EQ(Raise(), (Log{"c", "b"}));
    m_manager.Update(16.0);
    EXPECT_EQ(Raise(), (Log{"c", "b"}));
}

TEST_F(EventManagerTest, FlushDropsEverything)
{
    m_manager.Attach(EVENT_ID, &m_a, 0);
    m_manager.DelayedDetach(EVENT_ID, &m_a);
    m_manager.Flush();
    EXPECT_TRUE(Raise().empty());
    EXPECT_TRUE(m_manager.Attach(EVENT_ID, &m_a, 0));
    m_manager.Update(16.0);
    EXPECT_EQ(Raise(), (Log{"a"})) << "the flushed detach must not apply";
    m_log.clear();
    m_manager.RaiseAsync(TestEvent());
    EXPECT_EQ(m_log, (Log{"a"}));
}

}  // namespace
