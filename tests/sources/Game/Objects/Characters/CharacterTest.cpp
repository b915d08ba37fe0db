#include "Game/Objects/Characters/Character.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Items/ItemObject.h"
#include "GameTestPaths.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Random.h"
#include "support/CharacterWorld.h"
#include "support/ItemDrops.h"
#include "support/RecordingClips.h"

#include "Netlink/COnline.h"
#include "ferrix/os/IRealTimeClock.h"
#include "ferrix/os/Timer.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

class CharacterTest : public CharacterWorld
{
protected:
    CharacterTest() { Character::ClearConcurrentAI(); }
    ~CharacterTest() override
    {
        Singleton<Application>::s_inst.m_dt = 0;
        Character::ClearCharOIDCache();
    }
};

// ---- From a level file ----

TEST_F(CharacterTest, TheGalleryLevelMakesEveryClassAndMonsterThroughTheManager)
{
    TiXmlDocument document(
        (std::string(SAMPLE_BUNDLE_DIR) + "/data/scene/character_gallery.xml").c_str());
    ASSERT_TRUE(document.LoadFile()) << document.ErrorDesc();
    for (const TiXmlElement* element = document.RootElement()->FirstChildElement();
         element != nullptr; element = element->NextSiblingElement())
    {
        ASSERT_EQ(m_manager.LoadFromXML(element, nullptr, {}, -1), ObjectManager::XmlLoad::LOADED);
    }
    InitLevel();
    struct Expected
    {
        const char* name;
        const char* row;
        bool player;
        bool faerie;
        bool monster;
        int preset;
        std::int32_t maxHP;
        const char* model;
    };
    const Expected expected[] = {
        {"Hero_Knight", "KnightPlayerBase", true, false, false, 3, 12850,
         "data/3D/characters/knight/knight.bdae"},
        {"Hero_Mage", "MagePlayerBase", true, false, false, 3, 12850,
         "data/3D/characters/mage/mage.bdae"},
        {"Hero_Rogue", "RoguePlayerBase", true, false, false, 3, 12850,
         "data/3D/characters/rogue/rogue.bdae"},
        {"Fairy", "Fairy_Fire", false, true, false, 3, 12800,
         "data/3D/characters/fairy/fairy_fire.bdae"},
        {"Skeleton_Crypt", "Skeleton", false, false, true, 17, 10256,
         "data/3D/characters/skeleton/skeleton.bdae"},
        {"Goblin_Camp", "Goblin", false, false, true, 3, 7688,
         "data/3D/characters/goblin/goblin.bdae"},
        {"Spider_Nest", "Spider", false, false, true, 0, 8976,
         "data/3D/characters/spider/spider.bdae"},
    };
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.name);
        Character* ch = m_manager.GetObjectByName(e.name, -1, false);
        ASSERT_NE(ch, nullptr);
        EXPECT_STREQ(ch->getUDTypeName(), "Character");
        EXPECT_EQ(ch->GetCharacterRow(), Row(e.row));
        EXPECT_EQ(ch->IsPlayer(), e.player);
        EXPECT_EQ(ch->IsFaerie(), e.faerie);
        EXPECT_EQ(ch->IsMonster(), e.monster);
        EXPECT_EQ(ch->GetPreSetAIState(), e.preset);
        EXPECT_EQ(ch->PROPS_Get(38), e.maxHP);
        EXPECT_STREQ(ch->GetCharModelName(), e.model);
        EXPECT_TRUE(ch->IsUpdating());
    }
    auto* skeleton =
        static_cast<Character*>(m_manager.GetObjectByName("Skeleton_Crypt", -1, false));
    EXPECT_FALSE(skeleton->m_autoSpawn);
    EXPECT_EQ(skeleton->m_spawnDelay.x, 500);
    EXPECT_EQ(skeleton->m_spawnDelay.y, 1500);
    EXPECT_EQ(skeleton->m_charGroup, "Crypt");
    EXPECT_EQ(skeleton->m_charGroupRole, "guard");
    auto* goblin = static_cast<Character*>(m_manager.GetObjectByName("Goblin_Camp", -1, false));
    EXPECT_FLOAT_EQ(goblin->m_spawnViewRadius, 600.0f);
    EXPECT_TRUE(goblin->m_autoSpawn) << "the default";
    auto* spider = static_cast<Character*>(m_manager.GetObjectByName("Spider_Nest", -1, false));
    EXPECT_FALSE(spider->m_aiStateVisible);
    EXPECT_EQ(spider->m_startingWaypoint, "Skeleton_Crypt");
    EXPECT_EQ(m_manager.GetCharacters().size(), std::size(expected));
    Singleton<Application>::s_inst.m_dt = 16;
    Updates(2);
    EXPECT_EQ(m_manager.m_charactersUpdated, static_cast<int>(std::size(expected)));
    for (const Character* ch : m_manager.GetCharacters())
    {
        EXPECT_EQ(ch->SM_GetTimeInState(), 32) << ch->GetName();
    }
}

TEST_F(CharacterTest, ARowWithoutAModelNamesNone)
{
    EXPECT_EQ(MakeCharacter("nobody", "")->GetCharModelName(), nullptr) << "the defaults";
}

// ---- The frame ----

/// One look at the parts of a character while its frame runs.
struct Snapshot
{
    std::string part;
    std::uint32_t ai;
    int animSetUsers;
    std::int32_t stateMs;
    int objectUpdates;
    int immunityMs;
    bool operator==(const Snapshot&) const = default;
};

/// A character whose timer events and controller take snapshots of its parts.
class OrderCharacter : public Character
{
public:
    void Snap(const char* part)
    {
        m_log.push_back({part, AI_GetThinkFrames(), m_clips->m_users, SM_GetTimeInState(),
                         ObjectManager::GetInstance()->m_gameObjectsUpdated,
                         GetImmunityTimer(2)->GetRemainingTime()});
    }
    void RaiseEvent(int id, void* data) override
    {
        (void)data;
        Snap(id == 41 ? "timers" : "other");
    }
    std::vector<Snapshot> m_log;
    RecordingClips* m_clips = nullptr;
};

class OrderController : public v2Controller
{
public:
    explicit OrderController(OrderCharacter* c) : v2Controller(c), m_character(c) {}
    void Update() override { m_character->Snap("controller"); }

private:
    OrderCharacter* m_character;
};

TEST_F(CharacterTest, AFrameRunsControllerImmunityTimersTimersThenAIStatesAnimatorAndObject)
{
    auto* ch = new (MEMORY_HINT_DEFAULT) OrderCharacter();
    m_manager.Add(std::unique_ptr<ObjectBase>(ch), "ordered", "Character", -1, false);
    InitLevel();
    ch->AttachController(std::make_unique<OrderController>(ch));
    ch->m_clips = RecordingClips::Attach(*ch);
    ch->DisableZoning();
    ch->SM_SetIdleState(false);
    ch->m_log.clear();
    ch->GetImmunityTimer(2)->Start(1000);
    (void)ch->TMR_Start(16, -1, -1, nullptr);
    Singleton<Application>::s_inst.m_dt = 16;
    Updates(1);
    EXPECT_EQ(ch->m_log, (std::vector<Snapshot>{{"controller", 0, 0, 0, 0, 1000},
                                                {"timers", 0, 0, 0, 0, 984}}));
    EXPECT_EQ(ch->AI_GetThinkFrames(), 1u);
    EXPECT_EQ(ch->m_clips->m_users, 1) << "the animator ran";
    EXPECT_EQ(ch->SM_GetTimeInState(), 16);
    EXPECT_EQ(m_manager.m_gameObjectsUpdated, 1);
    EXPECT_EQ(m_manager.m_charactersUpdated, 1);
    EXPECT_EQ(ch->GetImmunityTimer(Character::DAMAGE_TYPE_COUNT), nullptr);
    m_manager.FakeRemove(ch->GetHandle());
    EXPECT_EQ(ch->GetImmunityTimer(2)->GetRemainingTime(), 0) << "cleaned when taken from play";
    delete ch;
}

TEST_F(CharacterTest, DeadCharactersUpdateOnlyWhenSeenOrAbleToRespawn)
{
    struct Case
    {
        const char* name;
        const char* row;
        bool spawned;
        bool visible;
        bool updates;
    };
    const Case cases[] = {
        {"alive", "Goblin", true, false, true},
        {"dead, seen", "Goblin", true, true, true},
        {"dead, unseen, may respawn", "Skeleton", false, false, true},
        {"dead, unseen, spawned", "Skeleton", true, false, false},
        {"dead, unseen, no respawn time", "Skeleton_King", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Character* ch = MakeCharacter(c.name, c.row);
        ch->m_isSpawned = c.spawned;
        ch->m_isDead = std::string(c.name) != "alive";
        ch->SetVisible(c.visible);
        Updates(1);
        EXPECT_EQ(m_manager.m_charactersUpdated, c.updates ? 1 : 0);
        m_manager.Remove(ch->GetHandle());
    }
    Character* skeleton = MakeCharacter("skeleton", "Skeleton");
    EXPECT_TRUE(skeleton->CanRespawn());
    int next = 0;
    EXPECT_TRUE(skeleton->CSM_Spawn(45, nullptr, CharStateMachine::STATE_LIMBUS, next));
    skeleton->m_autoSpawn = false;
    EXPECT_FALSE(skeleton->CSM_Spawn(45, nullptr, CharStateMachine::STATE_PRESPAWN, next))
        << "without auto_spawn it keeps waiting";
    EXPECT_TRUE(skeleton->CSM_Spawn(45, nullptr, CharStateMachine::STATE_IDLE, next));
    EXPECT_EQ(skeleton->GetRespawnDelay(), (7680000 >> 8) * 1000);
    skeleton->InitSpawned(Row("Skeleton"), {});
    EXPECT_FALSE(skeleton->CanRespawn()) << "spawned characters never respawn";
    EXPECT_FALSE(skeleton->CSM_Spawn(45, nullptr, CharStateMachine::STATE_LIMBUS, next));
    EXPECT_EQ(skeleton->GetRespawnDelay(), 0);
}

TEST_F(CharacterTest, StateMachineGuardsReadTheStateTheAIAndTheCharacter)
{
    using SM = CharStateMachine;
    using Guard = bool (Character::*)(int, void*, int, int&);
    struct Case
    {
        const char* name;
        Guard guard;
        int state;
        void (*set)(Character&);
        bool allowed;
        int next;
    };
    const auto none = [](Character&) {};
    const Case cases[] = {
        {"attack", &Character::CSM_Attack, SM::STATE_IDLE, none, true, -1},
        {"attack in its delay", &Character::CSM_Attack, SM::STATE_IDLE,
         [](Character& c) { c.m_conditionFlags |= SM::COND_ATTACK_DELAY; }, false, -1},
        {"injured", &Character::CSM_Injured, SM::STATE_ATTACK, none, true, -1},
        {"attack in its middle steps", &Character::CSM_Interrupted, SM::STATE_ATTACK, none, false,
         -1},
        {"attack at an edge step", &Character::CSM_Interrupted, SM::STATE_ATTACK,
         [](Character& c) { c.m_attackBreakable = true; }, true, -1},
        {"skill without flag 16", &Character::CSM_Interrupted, SM::STATE_SKILL, none, false, -1},
        {"skill with flag 16", &Character::CSM_Interrupted, SM::STATE_SKILL,
         [](Character& c) { c.m_stateFlags |= SM::FLAG_SKILL_INTERRUPTIBLE; }, true, -1},
        {"knock-back", &Character::CSM_Interrupted, SM::STATE_KNOCKED_BACK, none, true, -1},
        {"firm knock-back", &Character::CSM_Interrupted, SM::STATE_KNOCKED_BACK,
         [](Character& c) { c.m_conditionFlags |= SM::COND_UNINTERRUPTIBLE; }, false, -1},
        {"other states", &Character::CSM_Interrupted, SM::STATE_IDLE, none, true, -1},
        {"last attack step", &Character::CSM_StoppedAttacking, SM::STATE_ATTACK,
         [](Character& c) { c.m_attackLastStep = true; }, true, -1},
        {"last step outside attack", &Character::CSM_StoppedAttacking, SM::STATE_SKILL,
         [](Character& c) { c.m_attackLastStep = true; }, false, -1},
        {"skill stops on flag 15", &Character::CSM_StopSkill, SM::STATE_SKILL,
         [](Character& c) { c.m_stateFlags |= SM::FLAG_SKILL_STOPS; }, true, -1},
        {"skill goes on", &Character::CSM_StopSkill, SM::STATE_SKILL, none, false, -1},
        {"after carrying", &Character::CSM_AfterInteraction, SM::STATE_IDLE,
         [](Character& c) { c.m_interactionType = SM::INTERACTION_CARRY; }, true,
         SM::STATE_LIFTING_IDLE},
        {"after talking", &Character::CSM_AfterInteraction, SM::STATE_IDLE, none, true, -1},
        {"stop while carrying", &Character::CSM_CanStopInteraction, SM::STATE_IDLE,
         [](Character& c) { c.m_interactionType = SM::INTERACTION_CARRY; }, false, -1},
        {"stop while holding", &Character::CSM_CanStopInteraction, SM::STATE_IDLE,
         [](Character& c) { c.m_interactionType = SM::INTERACTION_HELD; }, false, -1},
        {"stop otherwise", &Character::CSM_CanStopInteraction, SM::STATE_IDLE, none, true, -1},
    };
    int made = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Character* ch = MakeCharacter(("guarded" + std::to_string(made++)).c_str(), "Goblin");
        c.set(*ch);
        int next = -1;
        EXPECT_EQ((ch->*c.guard)(0, nullptr, c.state, next), c.allowed);
        EXPECT_EQ(next, c.next);
    }
}

// ---- Design rows and kinds ----

TEST_F(CharacterTest, RowsOutOfRangeFallBackToTheFixedRows)
{
    for (const std::int32_t bad : {-1, 999})
    {
        SCOPED_TRACE(bad);
        const ScopedRowValue faction(Row("Goblin"), 0, bad);
        const ScopedRowValue ai(Row("Goblin"), 1, bad);
        const ScopedRowValue anim(Row("Goblin"), 2, bad);
        const ScopedRowValue effects(Row("Goblin"), 7, bad);
        const ScopedRowValue sounds(Row("Goblin"), 8, bad);
        Character* ch = MakeCharacter(("bad" + std::to_string(bad)).c_str(), "Goblin");
        EXPECT_EQ(ch->GetCharAIId(), 8);
        EXPECT_EQ(ch->GetCharAI(), &Arrays::AITable::members[8]);
        EXPECT_EQ(ch->GetAttackDelay(), Arrays::AITable::members[8].AttackDelay);
        EXPECT_EQ(ch->GetCharAIFactionId(), 10);
        EXPECT_EQ(ch->GetCharAnimTableId(), 17);
        EXPECT_EQ(ch->GetCharAnimTable(), &Arrays::CharAnimTable::members[17]);
        EXPECT_EQ(ch->GetCharUniqueAnimSetId() >> 8, 17);
        EXPECT_EQ(ch->GetCharSounds(), &Arrays::CharSoundsTable::members[2]);
        EXPECT_EQ(ch->GetFXBlood(), Arrays::CharEffectTable::members[0].BloodEffect);
        EXPECT_EQ(ch->GetFXFootprint(), Arrays::CharEffectTable::members[0].FootprintEffect);
        EXPECT_TRUE(ch->IsMonster()) << "AI row 8 is a monster's";
    }
    Character* goblin = MakeCharacter("goblin", "Goblin");
    EXPECT_EQ(goblin->GetCharAnimTableId(),
              Arrays::GetMemberIDByString<Arrays::CharAnimTable>("Goblin"));
}

TEST_F(CharacterTest, KindsComeFromTheAIRecord)
{
    const auto kinds = [](const Character& c)
    {
        std::string text;
        const std::pair<bool, const char*> marks[] = {{c.IsPlayer(), "player"},
                                                      {c.IsFollower(), "follower"},
                                                      {c.IsFaerie(), "faerie"},
                                                      {c.IsMonster(), "monster"},
                                                      {c.IsSummoned(), "summoned"},
                                                      {c.IsMerchant(), "merchant"},
                                                      {c.IsCleaner(), "cleaner"},
                                                      {c.IsNPC(), "npc"},
                                                      {c.IsInvisibleMan(), "invisible"},
                                                      {c.IsMiniBoss(), "miniboss"},
                                                      {c.IsBoss(), "boss"}};
        for (const auto& [on, name] : marks)
        {
            text += on ? std::string(text.empty() ? "" : " ") + name : "";
        }
        return text;
    };
    struct Case
    {
        std::int32_t ai;
        const char* name;
        const char* kinds;
    };
    const Case cases[] = {
        {SampleAI::PLAYER, "a", "player"},
        {SampleAI::MELEE, "b", "monster"},
        {SampleAI::MERCHANT, "c", "merchant npc"},
        {SampleAI::FOLLOWER, "d", "follower"},
        {SampleAI::FAIRY, "e", "faerie"},
        {SampleAI::BOSS, "f", "monster boss"},
        {SampleAI::SUMMONED, "g", "summoned"},
        {SampleAI::VILLAGER, "h", "npc"},
        {SampleAI::CLEANER, "i", "cleaner npc"},
        {SampleAI::INVISIBLE_MAN, "j", "invisible"},
        {SampleAI::MINI_BOSS, "k", "monster miniboss"},
        {SampleAI::UNDECIDED, "PlayerCharacter_0", "player"},
        {SampleAI::UNDECIDED, "Hero_0", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Character* ch = MakeOfAI(c.name, c.ai);
        EXPECT_EQ(kinds(*ch), c.kinds);
        EXPECT_EQ(ch->IsZonable(), !ch->IsPlayer() && !ch->IsFaerie());
    }
}

TEST_F(CharacterTest, RandomSequencesMatchTheirIndependentComputation)
{
    // Worked with Python's integers: seed = ((seed * 59051) % 2**32 + 177149) % 2**32 % 14348907.
    Random::s_seed = 0;
    Random::s_syncedSeed = 4000000000u;
    const std::uint32_t local[] = {177149, 5710246, 7430743, 3221407};
    const std::uint32_t synced[] = {6606323, 4571046};
    EXPECT_EQ(Random::Draw(true), synced[0]);
    for (const std::uint32_t expected : local)
    {
        EXPECT_EQ(Random::Draw(false), expected);
    }
    EXPECT_EQ(Random::Draw(true), synced[1]) << "the sequences are independent";
    Random::s_seed = 12345;
    EXPECT_EQ(Random::Draw(false), 11716394u);
    EXPECT_EQ(Random::Draw(false), 2153005u);
    EXPECT_EQ(Random::Draw(false), 420560u);
}

TEST_F(CharacterTest, ClassNamesInitialPlacesAndLootComeFromTheDesignData)
{
    DesignDataSheetList sheets;
    StringManager strings(&sheets);
    strings.SetResourceOpener(&OpenBundleFile);
    Character* knight = MakeCharacter("knight", "KnightPlayerBase");
    EXPECT_STREQ(knight->GetClassName(), "") << "no texts yet";
    Singleton<Application>::s_inst.m_stringManager = &strings;
    EXPECT_STREQ(knight->GetClassName(), "Warrior");
    Singleton<Application>::s_inst.m_stringManager = nullptr;

    // One hall floor at height 25 in place of the open floor.
    Singleton<PFWorld>::s_inst.Flush();
    (void)m_openFloor.Room("hall", {{"hall_floor", {{0, 0, 100, 100, 25, 50}}}});
    Singleton<PFWorld>::s_inst.PostLoad();
    EXPECT_TRUE(knight->SetInitialPosition({50, 50, 300}));
    EXPECT_EQ(knight->m_initialPosition, Point3D<float>(50, 50, 25)) << "on the floor";
    EXPECT_FALSE(knight->SetInitialPosition({500, 50, 300}));
    EXPECT_EQ(knight->m_initialPosition, Point3D<float>(500, 50, 300)) << "kept as given";
    EXPECT_EQ(knight->GetPosition(), Point3D<float>(0, 0, 0)) << "the knight did not move";

    // The goblin's loot row: its fixed gold goes to the knight at once.
    const testing_support::ScopedDropPool pool;
    Character* goblin = MakeCharacter("goblin", "Goblin");
    const long long gold = knight->GetGold();
    goblin->DropLoot(knight);
    EXPECT_GT(knight->GetGold(), gold);
}

TEST_F(CharacterTest, BoxesAndEffectsFollowTheCollisionAndEffectScales)
{
    const ScopedRowValue collision(Row("Goblin"), 16, 150);
    const ScopedRowValue effects(Row("Goblin"), 17, 200);
    Character* ch = MakeCharacter("scaled", "Goblin");
    const ferrix::core::aabbox3d<float> box(-20, -20, 0, 20, 20, 100);
    ch->SetRelativeAABB(box, false);
    EXPECT_EQ(ch->GetRelativeAABB(), ferrix::core::aabbox3d<float>(-30, -30, 0, 30, 30, 150));
    ch->SetRelativeAABB(box, true);
    EXPECT_EQ(ch->GetRelativeAABB(), box) << "already scaled";
    EXPECT_EQ(ch->GetFXScaleValue(), 200);
    EXPECT_EQ(ch->GetFXScale(), Point3D<float>(2, 2, 2));
}

// ---- Bookkeeping ----

/// A real-time clock the test moves by hand.
class HandClock : public ferrix::os::IRealTimeClock
{
public:
    HandClock() { ferrix::os::Timer::setRealTimeClock(this); }
    ~HandClock() override { ferrix::os::Timer::setRealTimeClock(nullptr); }
    ferrix::core::u64 getMicroSeconds() const override { return m_us; }
    ferrix::core::u64 m_us = 1000000;
};

TEST_F(CharacterTest, TheAICapParksTheEarliestLoadedMonsterWithoutKillingIt)
{
    HandClock clock;
    std::vector<Character*> goblins;
    for (int i = 0; i < 11; ++i)
    {
        goblins.push_back(MakeCharacter(("goblin_" + std::to_string(i)).c_str(), "Goblin"));
        goblins.back()->SM_SetIdleState(false);
    }
    Character* king = MakeCharacter("king", "Skeleton_King");
    king->SM_SetIdleState(false);
    // The frames a monster's on-demand script takes under the shared loading budget.
    const auto load = [](Character* c)
    {
        for (int frame = 0; frame < 3; ++frame)
        {
            CharAI::StepResetAvailableStep();
            c->Update();
        }
    };
    for (int i = 0; i < 9; ++i)
    {
        clock.m_us += i == 8 ? 0 : 1000;  // the last two load in the same millisecond
        load(goblins[static_cast<std::size_t>(i)]);
    }
    load(king);
    EXPECT_TRUE(king->AI_HasActiveScript());
    EXPECT_EQ(Character::GetConcurrentAI().size(), 9u) << "a boss is outside the cap";

    clock.m_us += 1000;
    load(goblins[9]);
    EXPECT_FALSE(goblins[0]->AI_HasActiveScript()) << "its script is unloaded";
    EXPECT_EQ(goblins[0]->SM_GetState(), CharStateMachine::STATE_LIMBUS) << "parked";
    EXPECT_FALSE(goblins[0]->IsDead()) << "not killed: no loot, experience or quest event";
    EXPECT_TRUE(goblins[9]->AI_HasActiveScript());
    ASSERT_EQ(Character::GetConcurrentAI().size(), 9u);
    EXPECT_EQ(static_cast<Character*>(Character::GetConcurrentAI().begin()->second), goblins[1]);
    goblins[0]->Update();
    EXPECT_FALSE(goblins[0]->AI_HasActiveScript()) << "a parked monster does not reload";

    m_manager.Remove(goblins[1]->GetHandle());
    EXPECT_EQ(Character::GetConcurrentAI().size(), 8u) << "a removed monster leaves the map";
    load(goblins[10]);
    EXPECT_EQ(Character::GetConcurrentAI().size(), 9u);
    EXPECT_TRUE(goblins[2]->AI_HasActiveScript()) << "room was left: nobody parked";
    EXPECT_TRUE(king->AI_HasActiveScript());

    // The level's end takes its records and a summon's preload with it: the next level's first
    // monsters find room and are not pushed out by names of this one.
    Character::AddCharOIDToCache(Row("Goblin"), 1);
    auto ending = std::make_unique<Level>();
    ending.reset();
    EXPECT_TRUE(Character::GetConcurrentAI().empty());
    EXPECT_EQ(Character::HasCharOIDInCache(Row("Goblin")), 0u);
}

TEST_F(CharacterTest, ThePreloadCacheKeepsTheLargestValuePerRow)
{
    const int goblin = Row("Goblin");
    Character::AddCharOIDToCache(goblin, 3);
    Character::AddCharOIDToCache(goblin, 1);
    EXPECT_EQ(Character::HasCharOIDInCache(goblin), 3u);
    Character::AddCharOIDToCache(goblin, 5);
    EXPECT_EQ(Character::HasCharOIDInCache(goblin), 5u);
    EXPECT_EQ(Character::HasCharOIDInCache(Row("Spider")), 0u);
    Character::AddCharOIDToCache(100000, 4);
    Character::AddCharOIDToCache(-1, 4);
    EXPECT_EQ(Character::HasCharOIDInCache(100000), 0u) << "rows outside the table are ignored";
}

TEST_F(CharacterTest, OnlineACharacterMadeInPlayOrThinkingWithoutAPeerDrivesItself)
{
    struct Case
    {
        const char* name;
        bool online;
        bool madeInPlay;
        bool thinking;   ///< idle, else waiting in limbus
        int senderPeer;  ///< the member whose records drive it, -1 none
        bool remoteAfter;
    };
    const Case cases[] = {
        {"offline", false, false, true, -1, true},
        {"made in play, at its first frame", true, true, false, -1, false},
        {"thinking without a peer", true, false, true, -1, false},
        {"thinking, driven by a peer", true, false, true, 2, true},
        {"in limbus without a peer", true, false, false, -1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Character* goblin = MakeCharacter(c.name, "Goblin");
        if (c.thinking)
        {
            goblin->SM_SetIdleState(false);
        }
        else
        {
            goblin->SM_SetLimbusState(false);
        }
        goblin->m_summoned = c.madeInPlay;
        goblin->m_remotelyUpdated = true;
        goblin->m_senderPeer = c.senderPeer;
        GetOnline()->m_isOnlineGame = c.online;
        goblin->Update();
        GetOnline()->m_isOnlineGame = false;
        EXPECT_EQ(goblin->IsRemotelyUpdated(), c.remoteAfter);
        if (c.madeInPlay)
        {
            // Only once: afterwards a record that drives it keeps doing so.
            goblin->m_remotelyUpdated = true;
            GetOnline()->m_isOnlineGame = true;
            goblin->Update();
            GetOnline()->m_isOnlineGame = false;
            EXPECT_TRUE(goblin->IsRemotelyUpdated());
        }
        goblin->m_senderPeer = -1;
        m_manager.Remove(goblin->GetHandle());
    }
}

TEST_F(CharacterTest, RelationsToOthersAreDroppedOnceTheyAreMarkedForDeletion)
{
    Character* hero = MakeCharacter("hero", "KnightPlayerBase");
    Character* target = MakeCharacter("target", "Goblin");
    Character* summon = MakeCharacter("summon", "Goblin");
    Character* keeper = MakeCharacter("keeper", "Goblin");
    hero->AI_SetTarget(target, false);
    hero->AI_SetMaster(target);
    ASSERT_EQ(keeper->AI_SetAggro(target, 5.0f), 5.0f);
    hero->m_lastKiller = target->GetHandle();
    hero->m_summons = {summon->GetHandle(), keeper->GetHandle()};
    EXPECT_EQ(hero->GetFocusObject(), target);
    target->Delete();
    m_manager.MarkForDeletion(target);
    m_manager.Remove(summon->GetHandle());
    Updates(1);
    EXPECT_EQ(hero->AI_GetTarget(), nullptr);
    EXPECT_EQ(hero->AI_GetMaster(), nullptr);
    EXPECT_EQ(keeper->AI_GetHighestAggro(), nullptr);
    EXPECT_FALSE(keeper->AI_HasAggro()) << "its aggro entry went with it";
    EXPECT_EQ(hero->m_lastKiller.GetObject(false), nullptr);
    ASSERT_EQ(hero->m_summons.size(), 1u);
    EXPECT_EQ(static_cast<Character*>(hero->m_summons[0]), keeper);
}

}  // namespace
