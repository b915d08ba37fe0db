// What every container shares, on the sample bundle's chest ("Chest_Common": keeps its body) and
// barrel ("Barrel": loses it): the states its clips drive, the loot it drops, the level save and
// the replicated record.
#include "Game/Objects/Containers/Container.h"

#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Items/ItemObject.h"
#include "Game/Objects/Containers/DestructibleContainer.h"
#include "Game/Objects/Containers/OpenableContainer.h"
#include "Utils/StreamBuffer.h"
#include "support/ItemDrops.h"
#include "support/WorldObjectWorld.h"

#include "Netlink/COnline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

class ContainerTest : public WorldObjectWorld
{
protected:
    ContainerTest() { m_hero = Walker("hero", 0, 3000, true); }

    /// A "Chest_Common" chest; after UseModels it has the bundle's chest, spawned and idle.
    OpenableContainer* Chest(const char* name, float x = 0.0f)
    {
        auto* chest =
            Build<OpenableContainer>("OpenableContainer", name, {{"data_desc", "Chest_Common"}}, x);
        if (m_device)
        {
            Animate(1100);
            EXPECT_EQ(chest->GetState(), Container::CONTAINER_CLOSED) << name;
        }
        return chest;
    }
    /// Whether loot came out so far: drops lying around, or gold the hero took at once.
    bool LootDropped() const
    {
        return !testing_support::ScopedDropPool::Active().empty() || m_hero->GetGold() > 0;
    }

    testing_support::ScopedDropPool m_pool;
    Character* m_hero = nullptr;
};

TEST_F(ContainerTest, ClipsDriveTheStatesAndTheLootDropsOnTheOpenedEvent)
{
    UseModels();
    auto* chest =
        Build<OpenableContainer>("OpenableContainer", "chest", {{"data_desc", "Chest_Hidden"}});
    ASSERT_NE(chest->GetVisualObject(), nullptr) << "the row's model waits for its spawn";
    EXPECT_EQ(chest->GetState(), Container::CONTAINER_PRESPAWN);
    EXPECT_EQ(Playing(chest), "prespawn");
    EXPECT_FALSE(chest->IsInteractive(m_hero)) << "waits for its script";
    chest->Spawn();
    EXPECT_EQ(chest->GetState(), Container::CONTAINER_SPAWNING);
    Animate(1100);
    EXPECT_EQ(chest->GetState(), Container::CONTAINER_CLOSED);
    EXPECT_EQ(Playing(chest), "idle");
    ASSERT_TRUE(chest->IsInteractive(m_hero));
    ASSERT_NE(chest->GetPhysicalObject(), nullptr);

    chest->Interact(m_hero);
    EXPECT_EQ(chest->GetState(), Container::CONTAINER_OPENING);
    EXPECT_EQ(Playing(chest), "activate");
    EXPECT_TRUE(chest->IsDead());
    EXPECT_FALSE(LootDropped()) << "the lid is not up yet";
    EXPECT_NE(chest->GetPhysicalObject(), nullptr) << "the row keeps its body";
    // The clip's "opened" event, before its end, drops the loot.
    for (int frame = 0; frame < 40 && !LootDropped(); ++frame)
    {
        Animate(50);
    }
    ASSERT_TRUE(LootDropped());
    EXPECT_EQ(chest->GetState(), Container::CONTAINER_OPENING);
    Animate(300);
    EXPECT_EQ(chest->GetState(), Container::CONTAINER_OPEN);
    EXPECT_EQ(Playing(chest), "idleactive");

    chest->Interact(m_hero);
    EXPECT_EQ(Quests().size(), 1u) << "an open chest is never opened again";
}

TEST_F(ContainerTest, TheFirstClipThatExistsSetsTheStartingState)
{
    UseModels();
    const struct
    {
        const char* model;
        int state;
        const char* clip;
    } cases[] = {
        {"chest_hidden", Container::CONTAINER_PRESPAWN, "prespawn"},
        {"chest", Container::CONTAINER_SPAWNING, "spawn"},
        {"rock_pile", Container::CONTAINER_CLOSED, "idle"},
        {"door", Container::CONTAINER_CLOSED, nullptr},
    };
    float x = 0.0f;
    for (const auto& c : cases)
    {
        // A chest without a row keeps the model its level names; the door's has none of the
        // container clips, so the state stays.
        const std::string model = std::string("data/3d/objects/") + c.model + ".bdae";
        auto* chest = Build<OpenableContainer>("OpenableContainer", c.model,
                                               {{"dae", model.c_str()}}, x += 300.0f);
        ASSERT_NE(chest->GetVisualObject(), nullptr) << c.model;
        EXPECT_EQ(chest->GetState(), c.state) << c.model;
        if (c.clip != nullptr)
        {
            EXPECT_EQ(Playing(chest), c.clip) << c.model;
        }
    }
}

TEST_F(ContainerTest, WithoutAVisualItOpensAtOnceAndDropsItsBody)
{
    auto* barrel =
        Build<DestructibleContainer>("DestructibleContainer", "barrel", {{"data_desc", "Barrel"}});
    ASSERT_NE(barrel->GetPhysicalObject(), nullptr);
    barrel->Interact(m_hero);
    EXPECT_EQ(barrel->GetState(), Container::CONTAINER_OPEN);
    EXPECT_EQ(barrel->GetPhysicalObject(), nullptr) << "Barrel does not keep its body";
    EXPECT_TRUE(LootDropped());
}

TEST_F(ContainerTest, TheLevelSaveRestoresOpeningAsOpenUnlessACheckpointReloads)
{
    UseModels();
    OpenableContainer* opening = Chest("opening");
    opening->Interact(m_hero);
    ASSERT_EQ(opening->GetState(), Container::CONTAINER_OPENING);
    StreamBuffer stream;
    opening->Serialize(&stream);

    auto* barrel = Build<DestructibleContainer>("DestructibleContainer", "barrel",
                                                {{"data_desc", "Barrel"}}, 500);
    ASSERT_EQ(Playing(barrel), "idle");
    stream.seek(0);
    barrel->Deserialize(&stream);
    EXPECT_EQ(barrel->GetState(), Container::CONTAINER_OPEN) << "3 restores as open";
    EXPECT_EQ(Playing(barrel), "idleactive");
    EXPECT_EQ(barrel->GetPhysicalObject(), nullptr);
    auto* bare = Build<DestructibleContainer>("DestructibleContainer", "bare",
                                              {{"data_desc", "No_Such_Row"}}, 650);
    ASSERT_EQ(bare->GetVisualObject(), nullptr);
    stream.seek(0);
    bare->Deserialize(&stream);
    EXPECT_TRUE(bare->IsDead()) << "looted stays looted without a model";

    StreamBuffer corrupt;
    bare->Serialize(&corrupt);
    const std::uint8_t unknown = 9;
    corrupt.seekWrite(corrupt.size() - 1);
    (void)corrupt.write(&unknown, 1);
    OpenableContainer* fresh = Chest("fresh", 700);
    corrupt.seek(0);
    fresh->Deserialize(&corrupt);
    EXPECT_EQ(fresh->GetState(), Container::CONTAINER_CLOSED) << "an unknown state is ignored";

    m_level.m_loadingCheckpoint = true;
    for (const bool deathReset : {false, true})
    {
        auto* chest = Build<OpenableContainer>(
            "OpenableContainer", deathReset ? "reset" : "kept",
            {{"data_desc", "Chest_Common"}, {"death_reset", deathReset ? "1" : "0"}}, 800);
        stream.seek(0);
        chest->Deserialize(&stream);
        EXPECT_EQ(chest->IsDead(), deathReset) << "death_reset " << deathReset;
    }
}

TEST_F(ContainerTest, AReceivedOpeningReplaysTheInteractionWhenTheOpenerIsKnown)
{
    UseModels();
    // The hero gets a network id as it would in an online game.
    GetOnline()->SetIsOnlineGame(true);
    m_manager.AssignObjectNetworkId(m_hero);
    GetOnline()->SetIsOnlineGame(false);
    OpenableContainer* sender = Chest("sender");
    sender->Interact(m_hero);
    sender->m_syncedSeed = 77;
    sender->PopulateOutgoingNetStruct(true);
    const Container::NetStructContainer& out = sender->GetOutgoingRecord();
    EXPECT_EQ(out.m_opened.GetValue(), 1u);
    EXPECT_EQ(out.m_openerNetworkId.GetValue(), m_hero->m_networkId);
    EXPECT_EQ(out.m_syncedSeed.GetValue(), 77u);

    const struct
    {
        const char* name;
        int openerId;
        bool full;
        int state;
        const char* clip;
        std::size_t quests;
    } cases[] = {
        {"known", m_hero->m_networkId, false, Container::CONTAINER_OPENING, "activate", 1},
        {"unknown", 9999, false, Container::CONTAINER_OPENING, "activate", 0},
        {"full", m_hero->m_networkId, true, Container::CONTAINER_OPEN, "idleactive", 0},
    };
    float x = 300;
    for (const auto& c : cases)
    {
        OpenableContainer* chest = Chest(c.name, x += 300);
        Container::NetStructContainer& in = chest->GetIncomingRecord();
        (void)in.m_opened.SetValue(1);
        (void)in.m_openerNetworkId.SetValue(c.openerId);
        (void)in.m_syncedSeed.SetValue(77);
        m_quests.m_events.clear();
        chest->InterpretIncomingNetStruct(c.full);
        EXPECT_EQ(chest->GetState(), c.state) << c.name;
        EXPECT_EQ(Playing(chest).rfind(c.clip, 0), 0u) << c.name << ": " << Playing(chest);
        EXPECT_EQ(m_quests.m_events.size(), c.quests) << c.name;
        EXPECT_EQ(chest->m_syncedSeed, c.full ? 77u : 0u) << c.name;
    }

    OpenableContainer* reset = Chest("reset", 3000);
    reset->Interact(m_hero);
    reset->InterpretIncomingNetStruct(false);
    EXPECT_TRUE(reset->IsDead()) << "only a full update closes a container";
    reset->InterpretIncomingNetStruct(true);
    EXPECT_EQ(reset->GetState(), Container::CONTAINER_CLOSED);
    EXPECT_NE(reset->GetPhysicalObject(), nullptr);
}

}  // namespace
