// Zones through the real physics world: occupants join and leave through the contacts of the
// zone's sensor body as characters and crates move.
#include "Game/Objects/Zones/Zone.h"

#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Zones/QuestMoveInZone.h"
#include "Game/ObjectsSub/Physical/CollisionRules.h"
#include "Game/Quests/QuestEvents.h"
#include "support/ZoneWorld.h"

#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/geometryCreator.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <memory>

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
    /// The zones go before the scene their models live in.
    ~ZoneTest() override { m_manager.Flush(); }
    /// A model whose "_colzone" node holds the given number of spheres of radius 200, in a scene
    /// of its own.
    boost::intrusive_ptr<ferrix::scene::ISceneNode> SphereModel(int spheres)
    {
        ferrix::scene::ISceneNode* model = m_scene->addEmptySceneNode();
        ferrix::scene::ISceneNode* colZone = m_scene->addEmptySceneNode(model);
        colZone->setName("_colzone");
        for (int i = 0; i < spheres; ++i)
        {
            m_scene->addMeshSceneNode(
                ferrix::scene::createSphereMesh(0, m_driver.get(), 200.0f, 16, 16), colZone);
        }
        return model;
    }
    CountingZone* AddCountingZone(float x, float y,
                                  boost::intrusive_ptr<ferrix::scene::ISceneNode> model = nullptr,
                                  float z = 0.0f, const char* name = "pen")
    {
        auto* zone = new (MEMORY_HINT_DEFAULT) CountingZone();
        if (model)
        {
            zone->SetVisualObject(std::make_unique<VisualObject>(zone, model));
        }
        zone->SetThisClassName("CountingZone");
        m_manager.Add(std::unique_ptr<ObjectBase>(zone), name, "CountingZone", -1, false);
        zone->InitProperties();
        zone->LoadDefaultProperties();
        zone->SetProperty(
            "position",
            (std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z)).c_str());
        zone->SetProperty("dimensions", "400,400,200");
        zone->InitPost();
        return zone;
    }

    boost::intrusive_ptr<ferrix::video::IVideoDriver> m_driver =
        ferrix::video::createNullDriver(nullptr, {64, 64});
    boost::intrusive_ptr<ferrix::scene::CSceneManager> m_scene{
        new ferrix::scene::CSceneManager(m_driver.get(), nullptr, nullptr, nullptr, nullptr),
        false};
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
    EXPECT_EQ(log.m_events[0].m_object, wolf);
    EXPECT_EQ(log.m_events[0].m_moduleId, zone->GetId());
    EXPECT_EQ(log.m_events[0].m_zone, zone);
    for (int visit = 0; visit < 3; ++visit)
    {
        Move(hero, 0, 0);
        Move(hero, 1000, 0);
    }
    EXPECT_EQ(log.m_events.size(), 4u) << "one event per entry";
    m_level.Detach(QuestEvent::QE_MOVE_IN_ZONE, &log);
}

TEST_F(ZoneTest, ACollisionMeshShapesTheZone)
{
    // A dome sunk 150 units into the ground: the segment 100 units above and below a standing
    // object crosses its top only within about 194 units of its centre. Its box is the
    // sphere's, and the corners of the box are outside.
    CountingZone* pen = AddCountingZone(1000, 0, SphereModel(1), -150);
    ASSERT_NE(pen->GetCollisionZoneNode(), nullptr);
    EXPECT_EQ(pen->GetAbsoluteAABB(),
              ferrix::core::aabbox3d<float>(800, -200, -350, 1200, 200, 50));
    Character* hero = Walker("hero", 3000, 0, true);
    struct Case
    {
        float x, y;
        bool inside;
    };
    for (const Case& c : {Case{1000, 0, true}, Case{1150, 0, true}, Case{1000, -190, true},
                          Case{1180, 180, false}, Case{820, -170, false}})
    {
        hero->SetPosition({c.x, c.y, 0}, true);
        EXPECT_EQ(pen->IsInside(hero), c.inside) << c.x << "," << c.y;
    }
    // Occupants follow the mesh: a corner of the box touches the sensor but stays outside.
    Move(hero, 1180, 180);
    Steps(2);
    EXPECT_EQ(pen->GetNumPlayers(), 0);
    Move(hero, 1050, 50);
    EXPECT_EQ(pen->GetNumPlayers(), 1);

    // Two meshes are one too many: the zone stays a box.
    CountingZone* square = AddCountingZone(-1000, 0, SphereModel(2), -150, "square");
    hero->SetPosition({-1000 + 180, 180, -150}, true);
    EXPECT_TRUE(square->IsInside(hero));
}

}  // namespace
