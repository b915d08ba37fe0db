// Characters made the way the game makes them: the hero of each class in the sample hub, the
// hub's other characters from the level file, and run-time characters from rows and templates.
#include "Data/PyData/PyDataTables.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Spawns/SpawnPoint.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Random.h"
#include "support/CharacterRows.h"
#include "support/SampleLevelWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{

class Character_InitializationTest : public SampleLevelWorld
{
protected:
    static std::int32_t Row(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::CharacterTable>(name);
    }
    /// The item names of the character's stacks that are worn, and of those that are not.
    static std::string Items(Character& character, bool equipped)
    {
        std::string names;
        for (int i = 0; i < character.GetNumItems(); ++i)
        {
            const ItemInstance* item = character.GetItem(i);
            if (character.IsItemEquipped(i) == equipped)
            {
                names += std::string(names.empty() ? "" : " ") +
                         Arrays::ItemTable::m_memberNames[item->GetItemId()];
            }
        }
        return names;
    }
};

TEST_F(Character_InitializationTest, TheHubMakesTheHeroOfTheChosenClassAtItsSpawnPoint)
{
    struct Case
    {
        const char* row;
        const char* worn;
        const char* carried;
    };
    for (const Case& c : {Case{"KnightPlayerBase", "Sword_Rusty Shield_Wood", "Potion0"},
                          Case{"MagePlayerBase", "Staff_Oak", "Potion0"},
                          // The bow takes both hands.
                          Case{"RoguePlayerBase", "Bow_Short", "Dagger_Bone Potion0"}})
    {
        SCOPED_TRACE(c.row);
        m_players.GetLocalPlayer(0, false).m_character = nullptr;
        ASSERT_TRUE(LoadLevel("data/scene/hub_village.mlx", c.row));
        Character* hero = Hero();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->GetName(), std::string("PlayerCharacter_0"));
        EXPECT_TRUE(hero->IsPlayer());
        EXPECT_TRUE(hero->IsLocalPlayer());
        EXPECT_EQ(hero->GetCharacterRow(), Row(c.row));
        EXPECT_EQ(hero->SG_GetPlayerClass(), Row(c.row));
        const Point3D<float> gate = Named("spawn_gate")->GetPosition();
        EXPECT_FLOAT_EQ(hero->GetPosition().x, gate.x);
        EXPECT_FLOAT_EQ(hero->GetPosition().y, gate.y);
        const PhysicalObject* body = hero->GetPhysicalObject();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getShape()->GetFilterData().categoryBits, 0x4);
        EXPECT_EQ(body->getShape()->GetFilterData().maskBits, 0xD7F);
        EXPECT_EQ(Items(*hero, true), c.worn);
        EXPECT_EQ(Items(*hero, false), c.carried) << "potions are carried, not worn";
        EXPECT_EQ(hero->m_potionCap, 5);
        EXPECT_EQ(hero->m_goldCap, 999999999);
        EXPECT_EQ(hero->GetHPPercent(), 1.0f);
        EXPECT_EQ(hero->GetMPPercent(), 1.0f);
        EXPECT_EQ(hero->m_playerSavegame->SG_GetSkillInSlot(0), 0) << "skill 0 on the bar";
        EXPECT_EQ(hero->m_playerSavegame->SG_GetSkillLevel(0), 1) << "and learnt";
        EXPECT_GT(hero->m_saveCount, 0) << "InitFinal saves the new hero";
    }

    // The spawn point of the level's entry: a disabled one is passed over.
    Level& level = *GSLevel::s_level;
    SpawnPoint* gate = Named<SpawnPoint>("spawn_gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(level.GetSpawnPoint(), gate);
    gate->SetEnable(false);
    EXPECT_EQ(level.GetSpawnPoint(), nullptr) << "the only spawn point of entry 0 is disabled";
    level.m_entryPoint = 1;
    EXPECT_EQ(level.GetSpawnPoint(), Named<SpawnPoint>("spawn_from_crypt"));
    gate->SetEnable(true);
    level.m_entryPoint = 0;
}

TEST_F(Character_InitializationTest, EachKindOfCharacterGetsItsBodyGroupCategoryAndMask)
{
    ASSERT_TRUE(LoadLevel("data/scene/hub_village.mlx", ""));
    struct Case
    {
        const char* name;
        std::int16_t group;
        std::uint16_t category;
        std::uint16_t mask;
    };
    Character* fairy = Character::CreateNPC("Fairy_Fire", "fairy", false, false);
    ASSERT_NE(fairy, nullptr);
    // The sample rows hold no follower, summoned or invisible man: goblins take those AI rows,
    // and a statue the static flag, before their bodies are made again.
    struct Made
    {
        const char* name;
        std::int32_t ai;
        bool isStatic;
    };
    for (const Made& m :
         {Made{"follower", SampleAI::FOLLOWER, false}, Made{"summoned", SampleAI::SUMMONED, false},
          Made{"invisible", SampleAI::INVISIBLE_MAN, false},
          Made{"static invisible", SampleAI::INVISIBLE_MAN, true},
          Made{"statue", SampleAI::MELEE, true}})
    {
        Character* made = Character::CreateNPC("Goblin", m.name, false, false);
        ASSERT_NE(made, nullptr) << m.name;
        SetAIRow(*made, m.ai);
        made->SetStatic(m.isStatic);
        made->InitPhysicalObject();
    }
    for (const Case& c :
         {Case{"PlayerCharacter_0", -1, 0x4, 0xD7F}, Case{"merchant", -4, 0x400, 0xD1F},
          Case{"elder", -4, 0x400, 0xD1F}, Case{"goblin_scout", 2, 0x10, 0xD3F},
          Case{"fairy", 0, 0x100, 0}, Case{"follower", -2, 0x8, 0xD3B},
          Case{"summoned", -2, 0x8, 0xD3B}, Case{"invisible", 0, 0x100, 0},
          Case{"static invisible", 0, 0x100, 0}, Case{"statue", 0, 0x2, 0xFFFF}})
    {
        const auto* character = Named<Character>(c.name);
        ASSERT_NE(character, nullptr) << c.name;
        const PhysicalObject* body = character->GetPhysicalObject();
        ASSERT_NE(body, nullptr) << c.name;
        const b2Filter filter = body->getShape()->GetFilterData();
        EXPECT_EQ(filter.groupIndex, c.group) << c.name;
        EXPECT_EQ(filter.categoryBits, c.category) << c.name;
        EXPECT_EQ(filter.maskBits, c.mask) << c.name;
        EXPECT_EQ(body->getBody()->GetMass(), 0.0f) << c.name << " is pinned";
    }
    EXPECT_EQ(Named<Character>("PlayerCharacter_0")->GetCharacterRow(), Row("KnightPlayerBase"))
        << "a save without a class takes the default class";
    EXPECT_EQ(Hero()->SG_GetPlayerClass(), Row("KnightPlayerBase")) << "and keeps it";
    EXPECT_EQ(Named<Character>("goblin_scout")->GetNumItems(), 0)
        << "only local players are equipped";
}

TEST_F(Character_InitializationTest, OnlyCharactersWhoseBodiesMeetPushEachOtherAside)
{
    ASSERT_TRUE(LoadLevel("data/scene/hub_village.mlx", ""));
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PFObject& walker = hero->m_pfObject;
    ASSERT_NE(walker.m_floor, nullptr);
    PFWorld& world = Singleton<PFWorld>::s_inst;
    world.DropPath(walker);
    walker.m_goal = walker.m_position + Point3D<float>(500, 0, 0);
    Character* fairy = Character::CreateNPC("Fairy_Fire", "fairy", false, false);
    ASSERT_NE(fairy, nullptr);
    struct Case
    {
        const char* name;
        bool pushes;
    };
    for (const Case& c : {Case{"goblin_scout", true}, Case{"fairy", false}})
    {
        auto* other = Named<Character>(c.name);
        ASSERT_NE(other, nullptr) << c.name;
        ASSERT_NE(other->GetPhysicalObject(), nullptr) << c.name;
        // A step ahead of the hero, on its floor, listed as a blocking obstacle there.
        PFObject& obstacle = other->m_pfObject;
        world.InitObstacle(obstacle, false, 0, 0);
        obstacle.m_position = walker.m_position + Point3D<float>(20, 5, 0);
        obstacle.m_room = walker.m_room;
        obstacle.m_floor = walker.m_floor;
        obstacle.m_flags |= PFObject::PFO_BLOCKING;
        world.InitObstacle(obstacle, true, 10, 20);
        Point3D<float> force;
        std::vector<PFWorld::ObstacleForce> pushes;
        (void)world._CalcObstaclesForce(walker, force, &pushes);
        const bool pushed = std::any_of(pushes.begin(), pushes.end(),
                                        [&](const PFWorld::ObstacleForce& push)
                                        { return push.obstacle == &obstacle; });
        EXPECT_EQ(pushed, c.pushes) << c.name;
        world.InitObstacle(obstacle, false, 0, 0);
    }
}

TEST_F(Character_InitializationTest, UnnamedCharactersAreNumberedAndTemplatesDrawTheirRow)
{
    ASSERT_TRUE(LoadLevel("data/scene/hub_village.mlx", ""));
    Character* first = Character::CreateNPC("Goblin", nullptr, false, false);
    Character* second = Character::CreateNPC(Row("Skeleton"), nullptr, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The counter runs for the whole program (other tests of the process may have drawn from
    // it): the two names are four-digit numbers one apart.
    const std::string name = first->GetName();
    ASSERT_EQ(name.size(), 8u) << name;
    int number = 0;
    ASSERT_EQ(std::sscanf(name.c_str(), "NPC_%4d", &number), 1) << name;
    EXPECT_GE(number, 1);
    char expected[16];
    std::snprintf(expected, sizeof(expected), "NPC_%04d", number + 1);
    EXPECT_EQ(second->GetName(), std::string(expected));
    EXPECT_EQ(second->GetCharacterRow(), Row("Skeleton"));
    EXPECT_EQ(first->SM_GetState(), CharStateMachine::STATE_IDLE);
    EXPECT_EQ(Character::CreateNPC(-1, "none", false), nullptr);

    // A template character's row is its draw of the shared sequence after its spawn roll,
    // modulo the template's three entries (Goblin, Goblin, Goblin_Slinger).
    const std::int32_t entries[] = {Row("Goblin"), Row("Goblin"), Row("Goblin_Slinger")};
    std::set<std::int32_t> drawn;
    for (const std::uint32_t seed : {12345u, 7u, 99u, 4242u, 31337u, 5u})
    {
        Random::s_seed = seed;
        const auto step = [](std::uint32_t value)
        { return (value * 59051u + 177149u) % 14348907u; };
        const std::uint32_t next = step(step(seed));
        Character* member = Character::CreateNPC(
            "Goblin_Band", ("band_" + std::to_string(seed)).c_str(), true, false);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->GetCharacterRow(), entries[next % 3]) << seed;
        EXPECT_EQ(member->SafeGetCharPropsTemplateId(),
                  Arrays::GetMemberIDByString<Arrays::Charater_Templates>("Goblin_Band"));
        drawn.insert(member->GetCharacterRow());
    }
    EXPECT_EQ(drawn.size(), 2u) << "both rows of the template come up";
    Character* nobody = Character::CreateNPC("No_Such_Template", "nobody", true, false);
    ASSERT_NE(nobody, nullptr);
    EXPECT_EQ(nobody->GetCharacterRow(), -1);
    EXPECT_EQ(nobody->SafeGetCharPropsTemplateId(), -1);
}

TEST_F(Character_InitializationTest, BothStagesRunOnceAndAHeldInventoryIsKept)
{
    ASSERT_TRUE(LoadLevel("data/scene/hub_village.mlx", ""));
    Character* goblin = Named<Character>("goblin_scout");
    goblin->m_charPropsName = "Skeleton";
    goblin->m_charPropsId = -1;
    goblin->InitPost();
    goblin->InitFinal();
    EXPECT_EQ(goblin->GetCharacterRow(), -1) << "the second InitPost resolves nothing";

    // A hero whose save brought an inventory (gold here) keeps it: no starting loot.
    auto* hero = Make<Character>("Character", "PlayerCharacter_7");
    hero->InitializePlayerSavegame();
    hero->m_goldCap = 100;
    hero->AddGold(40);
    hero->InitAll();
    EXPECT_EQ(hero->GetNumItems(), 0);
    EXPECT_EQ(hero->m_gold, 40);
}

}  // namespace
