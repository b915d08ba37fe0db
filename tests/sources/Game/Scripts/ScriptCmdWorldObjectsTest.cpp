// The world-object commands on the sample bundle's doors, traps, plates and chests: orders in
// normal and in skip mode, and how long a door holds a waiting script.
#include "Game/Scripts/ScriptCmdWorldObjects.h"

#include "Game/Objects/Containers/OpenableContainer.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Objects/Traps/ProjectileTrap.h"
#include "Game/Objects/Triggers/TriggerPlate.h"
#include "support/ScriptCommandWorld.h"
#include "support/WorldObjectWorld.h"

#include <gtest/gtest.h>

namespace
{

class ScriptCmdWorldObjectsTest : public WorldObjectWorld, protected CommandCases
{
protected:
    ScriptCmdWorldObjectsTest()
    {
        UseModels();
        m_door = Build<Door>("Door", "door",
                             {{"data", "Crypt_Door"},
                              {"opened", "0"},
                              {"door_collision", "1"},
                              {"dimensions", "100,400,300"}});
        m_door->SetInVisibleZone(true);
    }
    /// Lets the door's clip run out, then puts it into state at once.
    void Settle(int state)
    {
        Animate(3000);
        if (state == Door::DOOR_OPEN)
        {
            m_door->Open(true);
        }
        else
        {
            m_door->Close(true);
        }
        ASSERT_EQ(m_door->GetState(), state);
    }

    Door* m_door = nullptr;
};

TEST_F(ScriptCmdWorldObjectsTest, DoorOrdersTakeEffectAndAWaitEndsOnceTheDoorTookThem)
{
    const struct
    {
        const char* script;
        int before;
        bool skip;
        int after;
    } cases[] = {
        {"OpenAndWait", Door::DOOR_CLOSED, false, Door::DOOR_OPENING},
        {"OpenAndWait", Door::DOOR_CLOSED, true, Door::DOOR_OPEN},
        {"OpenNoWait", Door::DOOR_CLOSED, false, Door::DOOR_OPENING},
        {"CloseAndWait", Door::DOOR_OPEN, false, Door::DOOR_CLOSING},
        {"CloseAndWait", Door::DOOR_OPEN, true, Door::DOOR_CLOSED},
        {"OpenAndWait", Door::DOOR_OPEN, false, Door::DOOR_OPEN},
    };
    for (const auto& c : cases)
    {
        Settle(c.before);
        EXPECT_FALSE(RunCase(c.script, c.skip)) << c.script << (c.skip ? " skipped" : "");
        EXPECT_EQ(m_door->GetState(), c.after) << c.script << (c.skip ? " skipped" : "");
    }
}

TEST_F(ScriptCmdWorldObjectsTest, AnOrderTheDoorDropsHoldsTheScriptUntilTheDoorGetsThere)
{
    Settle(Door::DOOR_OPEN);
    m_door->Close(false);
    ASSERT_EQ(m_door->GetState(), Door::DOOR_CLOSING);
    EXPECT_TRUE(RunCase("OpenAndWait")) << "a closing door drops the order";
    Animate(3000);
    ASSERT_EQ(m_door->GetState(), Door::DOOR_CLOSED);
    EXPECT_TRUE(PassCase("OpenAndWait")) << "closed, and nobody opens it";
    m_door->Open(false);
    EXPECT_FALSE(PassCase("OpenAndWait"));

    m_door->Close(true);
    m_door->Open(false);
    ASSERT_EQ(m_door->GetState(), Door::DOOR_OPENING);
    EXPECT_TRUE(RunCase("CloseAndWait"));
    Animate(3000);
    EXPECT_TRUE(PassCase("CloseAndWait")) << "open now";
    m_door->Close(false);
    EXPECT_FALSE(PassCase("CloseAndWait"));
}

TEST_F(ScriptCmdWorldObjectsTest, TrapsPlatesAndChestsAnswerTheirOwnOrdersOnly)
{
    auto* trap = Make<ProjectileTrap>("ProjectileTrap", "trap");
    auto* plate = Make<TriggerPlate>("TriggerPlate", "plate");
    auto* chest =
        Build<OpenableContainer>("OpenableContainer", "chest", {{"data_desc", "Chest_Hidden"}});
    ASSERT_EQ(chest->GetState(), Container::CONTAINER_PRESPAWN);
    for (const bool skip : {false, true})
    {
        trap->SetActive(false);
        plate->SetActive(false);
        EXPECT_FALSE(RunCase("CrossedOrders", skip));
        EXPECT_FALSE(trap->IsActive());
        EXPECT_FALSE(plate->IsActive());
        EXPECT_FALSE(RunCase("OpenNotADoor", skip)) << "a trap is no door to wait for";
        EXPECT_FALSE(RunCase("TrapOn", skip));
        EXPECT_FALSE(RunCase("PlateOn", skip));
        EXPECT_TRUE(trap->IsActive());
        EXPECT_TRUE(plate->IsActive());
        EXPECT_FALSE(RunCase("TrapOff", skip));
        EXPECT_FALSE(RunCase("PlateOff", skip));
        EXPECT_FALSE(trap->IsActive());
        EXPECT_FALSE(plate->IsActive());
    }
    EXPECT_FALSE(RunCase("SpawnChest"));
    EXPECT_EQ(chest->GetState(), Container::CONTAINER_SPAWNING);
    Animate(1100);
    ASSERT_EQ(chest->GetState(), Container::CONTAINER_CLOSED);
    EXPECT_FALSE(RunCase("SpawnChest", true));
    EXPECT_EQ(chest->GetState(), Container::CONTAINER_CLOSED) << "a chest spawns once";
}

}  // namespace
