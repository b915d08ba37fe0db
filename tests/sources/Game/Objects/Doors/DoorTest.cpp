// Doors of the sample bundle's "Crypt_Door" row: the clips and events between the two states, the
// jumps, the blocking body in the physics world, path finding, the level save, the replicated
// record and the trigger zone a door gates.
#include "Game/Objects/Doors/Door.h"

#include "Game/Objects/Triggers/TriggerZone.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Game/Scripts/LuaScript.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/StreamBuffer.h"
#include "support/NavigationScene.h"
#include "support/WorldObjectWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

class DoorTest : public WorldObjectWorld
{
protected:
    DoorTest()
    {
        // Each door stands on a floor of its own, 1000 units apart.
        ferrix::scene::ISceneNode* model = m_floors.Model();
        for (int i = 0; i < 10; ++i)
        {
            const float x = static_cast<float>(i) * 1000.0f;
            m_floors.AddFloor(model, ("floor_" + std::to_string(i)).c_str(),
                              {{x - 400, -400, x + 400, 400, 0, 400}});
        }
        EXPECT_NE(Singleton<PFWorld>::s_inst.LoadRoom(model, 0, "doors"), nullptr);
        Singleton<PFWorld>::s_inst.PostLoad();
    }
    /// Whether the floor under the door is marked a dead end for paths.
    static bool DeadEnd(const Door* door)
    {
        const PFFloor* floor = door->m_pfObject.m_floor;
        return floor != nullptr && (floor->m_linkFlags & PFFloor::LINK_DEAD_END) != 0;
    }

    testing_support::NavigationScene m_floors;
    /// A door of the row data; after UseModels it has the row's model, for "Crypt_Door" the
    /// bundle's door with its "IdleClosed", "Open", "IdleOpened" and "Close" clips.
    Door* MakeDoor(const char* name, const char* opened, const char* data = "Crypt_Door",
                   const char* collision = "1")
    {
        Door* door = Build<Door>("Door", name,
                                 {{"data", data},
                                  {"opened", opened},
                                  {"door_collision", collision},
                                  {"dimensions", "100,400,300"}},
                                 m_x);
        m_x += 1000;
        door->SetInVisibleZone(true);
        return door;
    }
    static bool Blocks(const Door* door)
    {
        return door->GetPhysicalObject() != nullptr &&
               !door->GetPhysicalObject()->isFilterDisabled();
    }

    float m_x = 0;
};

TEST_F(DoorTest, ClipsAndEventsCarryTheDoorBetweenItsStates)
{
    UseModels();
    Door* door = MakeDoor("door", "0");
    ASSERT_NE(door->GetVisualObject(), nullptr);
    EXPECT_EQ(door->GetState(), Door::DOOR_CLOSED);
    EXPECT_EQ(Playing(door), "IdleClosed loop");
    EXPECT_TRUE(Blocks(door));
    EXPECT_TRUE(DeadEnd(door));

    door->Open(false);
    EXPECT_EQ(door->GetState(), Door::DOOR_OPENING);
    EXPECT_EQ(Playing(door), "Open");
    EXPECT_TRUE(door->IsAnimating());
    EXPECT_FALSE(door->IsUpdating());
    door->Open(false);
    door->Close(false);
    // The clip's "opened" event, 100 ms before its end, settles the door while it still plays.
    for (int frame = 0; frame < 40 && door->GetState() != Door::DOOR_OPEN; ++frame)
    {
        Animate(50);
    }
    EXPECT_EQ(door->GetState(), Door::DOOR_OPEN);
    EXPECT_TRUE(door->IsAnimating());
    EXPECT_FALSE(Blocks(door));
    EXPECT_FALSE(DeadEnd(door));
    Animate(200);
    EXPECT_FALSE(door->IsAnimating());
    EXPECT_TRUE(door->IsUpdating());
    EXPECT_EQ(Playing(door), "Open") << "the last frame stays: the event settled the door";

    door->Close(false);
    EXPECT_EQ(Playing(door), "Close");
    Animate(1200);
    EXPECT_EQ(door->GetState(), Door::DOOR_CLOSED);
    EXPECT_FALSE(door->IsAnimating());
    EXPECT_TRUE(Blocks(door));
}

TEST_F(DoorTest, ImmediateHiddenAndModelLessDoorsJump)
{
    UseModels();
    const struct
    {
        const char* name;
        const char* data;
        bool immediate;
        bool hidden;
    } cases[] = {
        {"immediate", "Crypt_Door", true, false},
        {"hidden", "Crypt_Door", false, true},
        {"bare", "", false, false},
    };
    for (const auto& c : cases)
    {
        Door* door = MakeDoor(c.name, "0", c.data);
        const bool model = door->GetVisualObject() != nullptr;
        EXPECT_EQ(model, *c.data != '\0') << c.name;
        door->SetInVisibleZone(!c.hidden);
        door->Open(c.immediate);
        EXPECT_EQ(door->GetState(), Door::DOOR_OPEN) << c.name;
        EXPECT_FALSE(door->IsAnimating()) << c.name;
        EXPECT_FALSE(Blocks(door)) << c.name;
        EXPECT_EQ(Playing(door), model ? "IdleOpened loop" : "") << c.name;
    }
    Door* open = MakeDoor("open", "1", "", "0");
    EXPECT_EQ(open->GetState(), Door::DOOR_OPEN);
    EXPECT_EQ(open->GetPhysicalObject(), nullptr) << "door_collision 0";
    open->Close(false);
    EXPECT_TRUE(DeadEnd(open)) << "the floor follows the state without a body";
}

TEST_F(DoorTest, AClosedDoorStopsAWalkerAndAnOpenOneLetsItThrough)
{
    for (const bool opened : {false, true})
    {
        Door* door = MakeDoor(opened ? "open" : "closed", opened ? "1" : "0");
        const float doorX = door->GetPosition().x;
        Character* walker = Walker(opened ? "walker2" : "walker1", doorX - 200, 0, true);
        walker->GetPhysicalObject()->setLinearVelocity(4.0f, 0.0f);
        Steps(60);
        const float x = walker->GetPhysicalObject()->getPosition().x;
        if (opened)
        {
            EXPECT_GT(x, doorX + 100) << "walked through";
        }
        else
        {
            EXPECT_LT(x, doorX - 50 + 1) << "stopped at the door's face";
        }
        walker->GetPhysicalObject()->setLinearVelocity(0.0f, 0.0f);
        walker->SetPosition({doorX - 200, 5000, 0}, true);
    }
}

TEST_F(DoorTest, DisablingAClosedDoorFreesThePath)
{
    Door* closed = MakeDoor("closed", "0");
    closed->SetEnable(false);
    EXPECT_FALSE(DeadEnd(closed));
    closed->SetEnable(true);
    EXPECT_TRUE(DeadEnd(closed));
    Door* open = MakeDoor("open", "1");
    open->SetEnable(false);
    open->SetEnable(true);
    EXPECT_FALSE(DeadEnd(open)) << "an open door leaves the floor alone";
}

TEST_F(DoorTest, SavesAndFullUpdatesSettleWithoutClips)
{
    UseModels();
    Door* saved = MakeDoor("saved", "0");
    saved->Open(false);
    ASSERT_EQ(saved->GetState(), Door::DOOR_OPENING);
    StreamBuffer stream;
    saved->Serialize(&stream);
    Door* loaded = MakeDoor("loaded", "0");
    stream.seek(0);
    loaded->Deserialize(&stream);
    EXPECT_EQ(loaded->GetState(), Door::DOOR_OPEN);
    EXPECT_EQ(Playing(loaded), "IdleOpened loop");
    StreamBuffer corrupt;
    loaded->Serialize(&corrupt);
    const std::int32_t unknown = 7;
    corrupt.seekWrite(corrupt.size() - 4);
    (void)corrupt.write(&unknown, 4);
    Door* fresh = MakeDoor("fresh", "0");
    corrupt.seek(0);
    fresh->Deserialize(&corrupt);
    fresh->Open(true);
    EXPECT_EQ(fresh->GetState(), Door::DOOR_OPEN) << "an unknown saved state is ignored";

    saved->PopulateOutgoingNetStruct(false);
    EXPECT_FALSE(saved->GetOutgoingRecord().m_open.GetValue()) << "sent on full updates only";
    saved->PopulateOutgoingNetStruct(true);
    EXPECT_TRUE(saved->GetOutgoingRecord().m_open.GetValue());

    (void)loaded->GetIncomingRecord().m_open.SetValue(false);
    loaded->InterpretIncomingNetStruct(false);
    EXPECT_EQ(loaded->GetState(), Door::DOOR_OPEN);
    loaded->InterpretIncomingNetStruct(true);
    EXPECT_EQ(loaded->GetState(), Door::DOOR_CLOSED);
    EXPECT_TRUE(Blocks(loaded));
}

TEST_F(DoorTest, ATriggerZoneWorksOnlyWhileItsDoorIsClosed)
{
    ScriptManager::s_inst.Flush();
    ScriptManager::s_inst.AddScript("enter", false);
    Door* door = MakeDoor("gate", "0");
    auto* zone = Make<TriggerZone>("TriggerZone", "zone");
    zone->SetProperty("is_door_closed", "gate");
    zone->SetProperty("script", "enter");
    zone->SetProperty("triggercount", "-1");
    zone->SetProperty("dimensions", "200,200,200");
    zone->SetPosition({0, 2000, 0}, true);
    zone->InitPost();
    Character* hero = Walker("hero", 0, 5000, true);
    SetLocal(hero);

    door->Open(true);
    Move(hero, 0, 2000);
    zone->Update();
    EXPECT_TRUE(ScriptManager::s_inst.GetStarts().empty()) << "the door is open";
    door->Close(true);
    zone->Update();
    EXPECT_EQ(ScriptManager::s_inst.GetStarts().size(), 1u);
    ScriptManager::s_inst.Flush();
}

TEST_F(DoorTest, ItsOwnScriptOpensAndClosesItThroughItsBoundFunctions)
{
    Door* door = MakeDoor("door", "0");
    LuaScript script(false);
    door->createBindings(script.GetBinder());
    script.Call("Open");
    EXPECT_EQ(door->GetState(), Door::DOOR_OPEN);
    script.Call("Close");
    EXPECT_EQ(door->GetState(), Door::DOOR_CLOSED);
    EXPECT_STREQ(door->getUDTypeName(), "Door") << "doors have a method table of their own";
}

}  // namespace
