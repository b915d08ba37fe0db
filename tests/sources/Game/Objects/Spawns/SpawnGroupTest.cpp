// Spawn groups of the sample bundle firing over spots placed in a level: weighted entries drawn
// from the seeded random sequence, one character per spot, the cap on a group's live characters
// and the one-second retry when no spot is usable.
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/WorldObjectRows.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Spawns/SpawnGroupManager.h"
#include "Game/Objects/Spawns/SpawnPoint.h"
#include "Game/Objects/Spawns/SpawnSpot.h"
#include "Game/Objects/Zones/RoomZone.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Random.h"
#include "support/SampleBundle.h"
#include "support/ZoneWorld.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

class SpawnGroupTest : public ZoneWorld
{
protected:
    SpawnGroupTest() { SpawnGroupManager::GetInstance().Clear(); }
    ~SpawnGroupTest() override
    {
        SpawnGroupManager::GetInstance().Clear();
        Singleton<Application>::s_inst.m_dt = 0;
    }
    SpawnSpot* Spot(const char* name, const char* group, float x)
    {
        auto* spot = Make<SpawnSpot>("SpawnSpot", name);
        spot->SetProperty("group", group);
        spot->SetProperty("position", (std::to_string(x) + ",0,0").c_str());
        spot->InitPost();
        spot->InitFinal();
        return spot;
    }
    /// One update of the groups after ms milliseconds.
    void After(std::uint32_t ms)
    {
        Singleton<Application>::s_inst.m_dt = ms;
        SpawnGroupManager::GetInstance().update(0);
    }
    /// The characters spawned so far (named Spawn_*), in id order.
    std::vector<Character*> Spawned()
    {
        std::vector<Character*> found;
        for (Character* c : m_manager.GetCharacters())
        {
            if (c->GetName().rfind("Spawn_", 0) == 0)
            {
                found.push_back(c);
            }
        }
        return found;
    }
    static int Group(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::SpawnGroups>(name);
    }
};

TEST_F(SpawnGroupTest, AFiringSpawnsAnEntryOnePerSpotWithinTheGroupsCap)
{
    // Crypt_Skeletons: one entry of two skeletons every 30 s, at most two alive; three spots.
    const Structs::SpawnGroup& crypt = Arrays::SpawnGroups::members[Group("Crypt_Skeletons")];
    ASSERT_EQ(crypt.SpawnsSize, 1u);
    ASSERT_EQ(WorldObjectRows::SpawnCap(Group("Crypt_Skeletons")), 2u);
    for (const float x : {0.0f, 500.0f, 1000.0f})
    {
        Spot(("spot" + std::to_string(static_cast<int>(x))).c_str(), "Crypt_Skeletons", x);
    }
    Spot("nowhere", "No_Such_Group", 2000);
    EXPECT_EQ(SpawnGroupManager::GetInstance().GetGroups().size(), 1u)
        << "a spot of an unknown group is never registered";

    Random::s_seed = 7;
    After(16);
    std::vector<Character*> first = Spawned();
    ASSERT_EQ(first.size(), 2u) << "the group fires at its first update";
    EXPECT_NE(first[0]->GetPosition().x, first[1]->GetPosition().x) << "two different spots";
    for (Character* c : first)
    {
        EXPECT_EQ(c->GetCharacterRow(), crypt.Spawns[0].Char);
    }
    // Full: the firing at 30 s spawns nothing and draws nothing.
    const std::uint32_t seed = Random::s_seed;
    After(30000);
    EXPECT_EQ(Spawned().size(), 2u);
    EXPECT_EQ(Random::s_seed, seed) << "a full group takes no draw from the sequence";

    // A death makes room for one: nothing before the period runs out, one skeleton at it.
    first[0]->m_isDead = true;
    After(29000);
    EXPECT_EQ(Spawned().size(), 2u);
    After(1500);
    ASSERT_EQ(Spawned().size(), 3u);
    EXPECT_EQ(Spawned()[2]->GetCharacterRow(), crypt.Spawns[0].Char);

    // A removed character leaves room as well.
    m_manager.Remove(ObjectHandle(first[1]));
    After(30000);
    EXPECT_EQ(Spawned().size(), 3u) << "the dead one, the one from the last firing and a new one";
}

TEST_F(SpawnGroupTest, TheDrawFollowsTheWeightsOfTheSeededSequence)
{
    // Outskirts_Goblins: 70 for three goblins, 30 for one slinger; no cap, so every firing
    // spawns however many are alive.
    const Structs::SpawnGroup& goblins = Arrays::SpawnGroups::members[Group("Outskirts_Goblins")];
    ASSERT_EQ(goblins.SpawnsSize, 2u);
    for (int i = 0; i < 4; ++i)
    {
        Spot(("spot" + std::to_string(i)).c_str(), "Outskirts_Goblins", i * 300.0f);
    }
    Random::s_seed = 12345;
    std::uint32_t seed = 12345;
    for (int firing = 0; firing < 6; ++firing)
    {
        const std::size_t before = Spawned().size();
        After(20000);
        // The expected entry from the same sequence.
        seed = (seed * 59051 + 177149) % 14348907;
        const int expected = seed % 100 < 70 ? 0 : 1;
        const std::size_t made = Spawned().size() - before;
        EXPECT_EQ(made, static_cast<std::size_t>(goblins.Spawns[expected].Qty))
            << "firing " << firing;
        // Each character made takes two draws: its spot, then its own spawn roll.
        for (std::size_t n = 0; n < 2 * made; ++n)
        {
            seed = (seed * 59051 + 177149) % 14348907;
        }
    }
}

TEST_F(SpawnGroupTest, HiddenSpotsRetryAfterOneSecond)
{
    // Outskirts_Goblins spawns at visible spots only.
    SpawnSpot* spot = Spot("cave", "Outskirts_Goblins", 0);
    auto* room = Make<RoomZone>("RoomZone", "dark_room");
    spot->SetRoomZone(room);
    spot->SetInVisibleZone(false);
    After(16);
    EXPECT_TRUE(Spawned().empty());
    const SpawnGroupManager::GroupInfo& info =
        SpawnGroupManager::GetInstance().GetGroups().at(Group("Outskirts_Goblins"));
    EXPECT_EQ(info.timer, 1000) << "retried after one second, not the 20 s period";

    // Once visible, the retry a second later spawns there and the period starts again.
    spot->SetInVisibleZone(true);
    After(1000);
    ASSERT_EQ(Spawned().size(), 1u) << "one spot takes one character";
    EXPECT_EQ(Spawned()[0]->GetPosition().x, 0.0f);
    EXPECT_EQ(info.timer, 20000);

    // Destroying the last spot removes the group.
    m_manager.Remove(m_manager.GetObjectByName("cave", -1, false));
    EXPECT_TRUE(SpawnGroupManager::GetInstance().GetGroups().empty());
}

TEST_F(SpawnGroupTest, ASpotRemovedAfterItsGroupNameChangedIsNeverUsed)
{
    SpawnSpot* moved = Spot("moved", "Outskirts_Goblins", 0);
    Spot("stays", "Outskirts_Goblins", 900);
    moved->SetProperty("group", "Crypt_Skeletons");
    m_manager.Remove(ObjectHandle(moved));
    const SpawnGroupManager::GroupInfo& info =
        SpawnGroupManager::GetInstance().GetGroups().at(Group("Outskirts_Goblins"));
    EXPECT_EQ(info.spots.size(), 1u) << "the group lets the removed spot go";
    Random::s_seed = 1;
    After(16);
    for (Character* c : Spawned())
    {
        EXPECT_EQ(c->GetPosition().x, 900.0f) << "only the spot still in the level";
    }
    EXPECT_FALSE(Spawned().empty());
}

TEST_F(SpawnGroupTest, ASpawnPointPlacesThePlayerAndStartsItsScript)
{
    ScriptManager::s_inst.Flush();
    ScriptManager::s_inst.AddScript("intro", false);
    auto* point = Make<SpawnPoint>("SpawnPoint", "entry");
    point->SetProperty("entrypointID", "3");
    point->SetProperty("script", "intro");
    point->SetProperty("position", "100,200,0");
    point->SetProperty("rotation", "0,0,90");
    point->InitPost();
    EXPECT_EQ(point->GetEntryPointId(), 3);
    Character* hero = Walker("hero", 0, 0, true);
    point->PlaceObject(hero);
    EXPECT_EQ(hero->GetPosition(), Point3D<float>(100, 200, 0));
    EXPECT_EQ(hero->GetRotation(), point->GetRotation());
    ASSERT_EQ(ScriptManager::s_inst.GetStarts().size(), 1u);
    EXPECT_EQ(ScriptManager::s_inst.GetStarts()[0].script, 0);
    ScriptManager::s_inst.Flush();
}

}  // namespace
