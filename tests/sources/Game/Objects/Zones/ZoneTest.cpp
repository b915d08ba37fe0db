// Zones through the real physics world: occupants join and leave through the contacts of the
// zone's sensor body as characters and crates move.
#include "Game/Objects/Zones/Zone.h"

#include "Game/Objects/Zones/QuestMoveInZone.h"
#include "Game/ObjectsSub/Physical/CollisionRules.h"
#include "Game/Quests/QuestEvents.h"
#include "support/ZoneWorld.h"

#include <gtest/gtest.h>

namespace
{

/// A zone that counts its occupants, sized by its properties like every zone.
class CountingZone : public ZoneEx
{
public:
    CountingZone() : ZoneEx(GO_OTHER, true, false) {}
};

class ZoneTest : public ZoneWorld
{
protected:
    CountingZone* AddCountingZone(float x, float y)
    {
        auto* zone = new (MEMORY_HINT_DEFAULT) CountingZone();
        zone->SetThisClassName("CountingZone");
        m_manager.Add(zone, "pen", "CountingZone", -1, false);
        zone->InitProperties();
        zone->LoadDefaultProperties();
        zone->SetProperty("position", (std::to_string(x) + "," + std::to_string(y) + ",0").c_str());
        zone->SetProperty("dimensions", "400,400,200");
        zone->InitPost();
        return zone;
    }
};

TEST_F(ZoneTest, TheBoxComesFromScaledDimensionsOrFromABoundingBox)
{
    auto* scaled = Init<QuestMoveInZone>("QuestMoveInZone", "scaled", {{"scale", "2,1,0.5"}});
    EXPECT_EQ(scaled->GetRelativeAABB(),
              ferrix::core::aabbox3d<float>(-200, -100, -50, 200, 100, 50));
    EXPECT_EQ(scaled->GetDimensions(), Point3D<float>(400, 200, 100));

    auto* boxed = Init<QuestMoveInZone>("QuestMoveInZone", "boxed");
    const ferrix::core::aabbox3d<float> box(0, 0, 0, 100, 40, 20);
    boxed->InitWithBoundingBox(box);
    EXPECT_EQ(boxed->GetPosition(), Point3D<float>(50, 20, 10));
    EXPECT_EQ(boxed->GetDimensions(), Point3D<float>(100, 40, 20));
    EXPECT_EQ(boxed->GetAbsoluteAABB(), box);
    ASSERT_NE(boxed->GetPhysicalObject(), nullptr);
    EXPECT_NEAR(boxed->GetPhysicalObject()->getPosition().x, 50, 0.01f)
        << "the sensor follows the new box";
    EXPECT_NEAR(boxed->GetPhysicalObject()->getPosition().y, 20, 0.01f);
}

TEST_F(ZoneTest, InsideMeansABodyAndAPositionWithinTheBoxBoundsIncluded)
{
    auto* zone = Init<QuestMoveInZone>("QuestMoveInZone", "zone");
    Character* walker = Walker("walker", 0, 0, true);
    GameObject* ghost = Place("ghost", 0, 0, 60, 60);
    struct Case
    {
        Point3D<float> at;
        bool inside;
    };
    for (const Case& c : {Case{{0, 0, 0}, true}, Case{{100, -100, 100}, true},
                          Case{{100.5f, 0, 0}, false}, Case{{0, 0, -101}, false}})
    {
        walker->SetPosition(c.at, true);
        EXPECT_EQ(zone->IsInside(walker), c.inside) << c.at.x << "," << c.at.y << "," << c.at.z;
    }
    EXPECT_FALSE(zone->IsInside(ghost)) << "an object without a body is never inside";
}

TEST_F(ZoneTest, OccupantsEnterAndLeaveThroughTheSensorContacts)
{
    CountingZone* zone = AddCountingZone(0, 0);
    Character* hero = Walker("hero", 1000, 0, true);
    Character* wolf = Walker("wolf", -1000, 0, false);
    GameObject* crate = Place("crate", 0, 1000, 60, 60);
    Attach(crate, CollisionRules::LIFTABLE)->unpin();
    Steps(2);
    EXPECT_EQ(zone->GetNumPlayers(), 0);

    // The hero walks in 25 units a frame: the contact begins at the edge, the hero joins once
    // its position is inside.
    for (float x = 400; x >= 0; x -= 25)
    {
        Move(hero, x, 0);
    }
    EXPECT_EQ(zone->GetNumPlayers(), 1);
    EXPECT_EQ(zone->GetNumCharacters(), 1);
    EXPECT_EQ(zone->GetNumObjects(), 0);

    Move(wolf, -50, 0);
    Move(crate, 50, 50);
    EXPECT_EQ(zone->GetNumCharacters(), 2);
    EXPECT_EQ(zone->GetNumPlayers(), 1) << "a monster is a character, not a player";
    EXPECT_EQ(zone->GetNumObjects(), 1) << "the crate";

    Move(hero, 1000, 0);
    EXPECT_EQ(zone->GetNumPlayers(), 0) << "the contact ended";

    // The wolf steps just outside while its body still touches the sensor: the update drops it.
    Move(wolf, -215, 0);
    EXPECT_EQ(zone->GetNumCharacters(), 1);
    zone->Update();
    EXPECT_EQ(zone->GetNumCharacters(), 0);

    // A removed occupant leaves at the next update without being touched.
    crate->Delete();
    crate->SetDeletionCountdown(0);
    m_manager.MarkForDeletion(crate);
    Updates(1);
    zone->Update();
    EXPECT_EQ(zone->GetNumObjects(), 0);
}

TEST_F(ZoneTest, AQuestZoneRaisesOneEventPerEntryOfAnyCharacter)
{
    auto* zone = Init<QuestMoveInZone>("QuestMoveInZone", "quest");
    EventLog<QE_MoveInZone> log;
    m_level.Attach(QuestEvent::QE_MOVE_IN_ZONE, &log, 0);
    Character* hero = Walker("hero", 1000, 0, true);
    Character* wolf = Walker("wolf", -1000, 0, false);
    GameObject* crate = Place("crate", 0, 1000, 60, 60);
    Attach(crate, CollisionRules::LIFTABLE)->unpin();
    Steps(1);

    Move(wolf, 0, 0);
    Move(crate, 0, 0);
    ASSERT_EQ(log.m_events.size(), 1u) << "a crate is no character";
    EXPECT_EQ(log.m_events[0].m_character, wolf);
    EXPECT_EQ(log.m_events[0].m_zoneId, zone->GetId());
    EXPECT_EQ(log.m_events[0].m_zone, zone);
    for (int visit = 0; visit < 3; ++visit)
    {
        Move(hero, 0, 0);
        Move(hero, 1000, 0);
    }
    EXPECT_EQ(log.m_events.size(), 4u) << "one event per entry";
    m_level.Detach(QuestEvent::QE_MOVE_IN_ZONE, &log);
}

}  // namespace
