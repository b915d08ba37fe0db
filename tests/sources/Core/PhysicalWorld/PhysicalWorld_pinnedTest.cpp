// Pinned bodies are static in Box2D 2.4, which makes no contact between two static bodies: the
// world finds their contacts with static sensors (zones, plates) itself.
#include "Core/PhysicalWorld/PhysicalWorld.h"
#include "Utils/memory/FerrixMemoryDebugger.h"
#include "support/PhysicsWorld.h"

#include "ferrix/debugger/CMemoryMonitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Log = std::vector<std::string>;
namespace Rules = CollisionRules;

class PhysicalWorld_pinnedTest : public PhysicsWorld
{
protected:
    PhysicalWorld_pinnedTest()
    {
        m_zone = Place("zone", 0, 0, 200, 200);
        Attach(m_zone, Rules::ZONE);
        m_crate = Place("crate", 1000, 0, 60, 60);
        m_body = Attach(m_crate, Rules::LIFTABLE);
        m_body->pin();
        Steps(1);
        m_log.clear();
    }
    /// The log of one step after moving the crate to x.
    Log StepAt(float x)
    {
        m_crate->SetPosition({x, 0, 0}, true);
        m_log.clear();
        Steps(1);
        return Events();
    }
    /// The logged events without their facing flags (two bodies without mass take turns),
    /// sorted.
    Log Events() const
    {
        Log events;
        for (const std::string& entry : m_log)
        {
            events.push_back(entry.substr(0, entry.rfind(' ')));
        }
        std::sort(events.begin(), events.end());
        return events;
    }

    GameObject* m_zone = nullptr;
    GameObject* m_crate = nullptr;
    RecordingBody* m_body = nullptr;
};

TEST_F(PhysicalWorld_pinnedTest, APinnedBodyBeginsPersistsAndEndsInAStaticSensor)
{
    EXPECT_EQ(StepAt(50), (Log{"crate begins zone", "zone begins crate"}));
    EXPECT_EQ(StepAt(60), (Log{"crate persists zone", "zone persists crate"}));
    EXPECT_EQ(StepAt(1000), (Log{"crate ends zone", "zone ends crate"}));

    GameObject* wall = Place("wall", 2000, 0, 100, 100);
    Attach(wall, Rules::DECOR);
    EXPECT_TRUE(StepAt(2000).empty()) << "two solid bodies that never move meet nothing";
}

TEST_F(PhysicalWorld_pinnedTest, FreeingOrPinningABodyInsideKeepsItsContact)
{
    (void)StepAt(0);
    for (const bool pin : {false, true, false, true})
    {
        m_log.clear();
        if (pin)
        {
            m_body->pin();
        }
        else
        {
            m_body->unpin();
        }
        EXPECT_TRUE(m_log.empty()) << "no end when the type changes";
        Steps(2);
        const Log events = Events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "zone persists crate"), pin ? 2 : 1)
            << "a freed body's contact is made again at the end of a step: " << pin;
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [](const std::string& e)
                                { return e.find("persists") == std::string::npos; }),
                  0)
            << pin;
    }
    m_body->unpin();
    m_crate->SetPosition({1000, 0, 0}, true);
    m_log.clear();
    Steps(2);
    EXPECT_EQ(Events(), (Log{"crate ends zone", "zone ends crate"}))
        << "a suspended contact that is not found again ends";
}

TEST_F(PhysicalWorld_pinnedTest, FiltersAndRemovalsEndTheContact)
{
    (void)StepAt(0);
    m_body->disableFilter();
    EXPECT_EQ(StepAt(0), (Log{"crate ends zone", "zone ends crate"}));
    m_body->enableFilter();
    EXPECT_EQ(StepAt(0), (Log{"crate begins zone", "zone begins crate"}));
    m_log.clear();
    m_crate->SetPhysicalObject(nullptr, false);
    EXPECT_EQ(Events(), (Log{"zone ends crate"}));
    Steps(1);
    EXPECT_EQ(m_log.size(), 1u);
}

/// A body that only counts the contacts it persists in, so that its callbacks allocate nothing.
class CountingBody : public PhysicalObject
{
public:
    using PhysicalObject::PhysicalObject;
    void onCollisionPersists(PhysicalBaseObject*, Point2D<float>&, bool) override { ++persists; }
    int persists = 0;
};

TEST_F(PhysicalWorld_pinnedTest, AStandingContactAllocatesNothingPerStep)
{
    // Pinned crates inside a zone, each persisting every step: once the work lists have grown,
    // the world's steps take no block from the game's heap (counted by the memory monitor,
    // which every plain new reports to while its switch is on).
    GameObject* field = Place("field", -1500, 0, 400, 400);
    auto zoneBody = std::make_unique<CountingBody>(&m_world, field, Rules::ZONE);
    field->SetPhysicalObject(std::move(zoneBody), Rules::ZONE.pinned);
    auto* counted = static_cast<CountingBody*>(field->GetPhysicalObject());
    for (int i = 0; i < 4; ++i)
    {
        GameObject* box = Place(("box" + std::to_string(i)).c_str(), -1500 + 40.0f * i, 0, 30, 30);
        box->SetPhysicalObject(std::make_unique<CountingBody>(&m_world, box, Rules::LIFTABLE),
                               true);
        box->GetPhysicalObject()->pin();
    }
    Steps(3);
    ASSERT_GT(counted->persists, 0) << "the crates stand in the zone";
    const int persisted = counted->persists;

    ferrix::debugger::CMemoryMonitor& monitor = ferrix::debugger::CMemoryMonitor::getInstance();
    ferrix::core::u32 counts[4] = {};
    FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger = true;
    monitor.takeFrameCounts(counts);
    Steps(10);
    monitor.takeFrameCounts(counts);
    FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger = false;
    EXPECT_EQ(counted->persists, persisted + 40) << "four contacts persist at every step";
    EXPECT_EQ(counts[0], 0u) << "blocks taken in ten steps";
}

}  // namespace
