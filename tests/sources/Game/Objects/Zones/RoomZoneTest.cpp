// Room zones hand their objects to the object manager as an engine camera's frustum moves over
// the level.
#include "Game/Objects/Zones/RoomZone.h"

#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Module.h"
#include "support/LevelCamera.h"
#include "support/ZoneWorld.h"

#include "ferrix/scene/CEmptySceneNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

class RoomZoneTest : public ZoneWorld
{
protected:
    bool Registered(const RoomZone* room) const
    {
        const auto& lists = m_manager.GetRoomObjectsList();
        return std::count(lists.begin(), lists.end(), &room->GetObjects()) == 1;
    }
    GameObject* Lamp(const char* name, float x, float y, float z = 0)
    {
        // Any zoned object will do; a sound emitter sounds nothing outside a running level.
        GameObject* lamp = Make<GameObject>("SoundEmitter", name);
        lamp->SetProperty(
            "position",
            (std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z)).c_str());
        return lamp;
    }
};

TEST_F(RoomZoneTest, TheCameraHandsTheObjectsOverFromOneRoomToTheOther)
{
    auto* west = Make<RoomZone>("RoomZone", "west");
    west->SetProperty("dimensions", "2000,2000,400");
    auto* east = Make<RoomZone>("RoomZone", "east");
    east->SetProperty("dimensions", "2000,2000,400");
    east->SetProperty("position", "3000,0,0");
    GameObject* lamp = Lamp("lamp", 100, 100);
    GameObject* bell = Lamp("bell", 3100, 0, 5000);
    GameObject* kite = Lamp("kite", 10000, 0);
    InitLevel();
    ASSERT_EQ(lamp->GetRoomZone(), west);
    ASSERT_EQ(bell->GetRoomZone(), east) << "z is not tested";
    ASSERT_EQ(kite->GetRoomZone(), nullptr);

    struct Step
    {
        float cameraX;
        bool westShown;
        bool eastShown;
        int roomsInView;
    };
    for (const Step& step :
         {Step{0, true, false, 1}, Step{0, true, false, 1}, Step{3000, false, true, 1},
          Step{1500, true, true, 2}, Step{0, true, false, 1}})
    {
        LookDownAt(m_level, step.cameraX, 0);
        Updates(1);
        const std::string at = "camera at " + std::to_string(step.cameraX);
        EXPECT_EQ(Registered(west), step.westShown) << at;
        EXPECT_EQ(Registered(east), step.eastShown) << at;
        EXPECT_EQ(lamp->IsUpdating(), step.westShown) << at;
        EXPECT_EQ(bell->IsUpdating(), step.eastShown) << at;
        EXPECT_EQ(m_manager.m_roomPassCounter, step.roomsInView) << at;
    }
    EXPECT_TRUE(kite->IsUpdating()) << "outside every room";
}

TEST_F(RoomZoneTest, AnObjectBelongsToTheLastRoomThatTookIt)
{
    auto* first = Init<RoomZone>("RoomZone", "first");
    auto* second = Init<RoomZone>("RoomZone", "second");
    GameObject* lamp = Lamp("lamp", 100, 0, 900);
    lamp->InitPost();
    EXPECT_FALSE(first->AddInitialObject(nullptr));
    EXPECT_FALSE(first->AddInitialObject(second)) << "a room is never put into a room";
    ASSERT_TRUE(first->AddInitialObject(lamp));
    EXPECT_TRUE(lamp->IsInVisibleZone());
    ASSERT_TRUE(second->AddInitialObject(lamp));
    EXPECT_TRUE(first->GetObjects().empty());
    EXPECT_EQ(second->GetObjects().size(), 1u);
    EXPECT_EQ(lamp->GetRoomZone(), second);
    lamp->SetPosition({101, 0, 0}, true);
    EXPECT_FALSE(first->AddInitialObject(lamp)) << "the box's face is the last point inside";
}

TEST_F(RoomZoneTest, AModulesRoomIsVisitedOnlyWhileInViewWithTheLocalCharacterInside)
{
    auto* module = Make<Module>("Module", "crypt");
    module->SetProperty("position", "500,0,0");
    boost::intrusive_ptr<ferrix::scene::CEmptySceneNode> model(
        new ferrix::scene::CEmptySceneNode(-1), false);
    model->setBoundingBox({-400, -300, 0, 400, 300, 200});
    module->SetVisualObject(std::make_unique<VisualObject>(module, model));
    auto* placed = Make<RoomZone>("RoomZone", "placed");
    placed->SetProperty("position", "5000,0,0");
    InitLevel();
    RoomZone* room = module->GetRoomZone();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetAbsoluteAABB(), ferrix::core::aabbox3d<float>(100, -300, 0, 900, 300, 200));
    EXPECT_TRUE(placed->HasBeenVisited()) << "a room without a module";

    Character* hero = Walker("hero", 500, 0, true);
    SetLocal(hero);
    LookDownAt(m_level, 5000, 0);
    Updates(1);
    EXPECT_FALSE(room->HasBeenVisited()) << "not in view";
    LookDownAt(m_level, 500, 0);
    Updates(1);
    EXPECT_TRUE(room->HasBeenVisited());
    EXPECT_TRUE(module->IsVisited());
}

}  // namespace
