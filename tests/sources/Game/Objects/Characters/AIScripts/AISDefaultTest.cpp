// The built-in AI scripts and the commands they give, on the sample bundle's characters: a
// goblin picks a fight with the hero by its own AI, the hero's controller
// kills it (loot and experience arrive), the attack search's cone and full circle, a slinger's
// shot through the projectile pools, the leash, the stuck stop, the fairy following its hero,
// the command gate, the bounded object name of an animation event and the footprints and
// footsteps of a step. The clips' hit events are raised as the animator raises them (event 40
// with the event's name).
#include "Game/Objects/Characters/AIScripts/AISDefault.h"

#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Controllers/v2Controllable.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Containers/Container.h"
#include "Game/Objects/Projectiles/ProjectileManager.h"
#include "support/CharacterRows.h"
#include "support/CharacterWorld.h"
#include "support/ItemDrops.h"
#include "support/NavigationScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr std::int32_t XP = 33;
constexpr std::int32_t HP = 36;
constexpr int ANIM_EVENT = 40;
constexpr int ATTACK_DELAY_OVER = 42;
constexpr std::uint32_t FRAME_MS = 33;
constexpr std::int32_t RANGE_MIN = 30;
constexpr std::int32_t RANGE_MAX = 31;
constexpr std::int32_t RANGE_PROJECTILE = 32;

class AISDefaultTest : public CharacterWorld
{
protected:
    AISDefaultTest()
    {
        CharAIScript::s_maker = &AISDefault::MakeBuiltIn;
        Character::ClearConcurrentAI();
        Singleton<Application>::s_inst.m_dt = FRAME_MS;
    }
    ~AISDefaultTest() override
    {
        CharAIScript::s_maker = nullptr;
        Singleton<Application>::s_inst.m_dt = 0;
        v2Controller::s_blocked = false;
        Character::ClearConcurrentAI();
        CharAI::SetUpdateTimer(-1);
    }

    /// One frame as the level runs it.
    void Frame()
    {
        ++Singleton<Application>::s_inst.m_frameCount;
        CharAI::StepResetAvailableStep();
        m_manager.Update(1.0f);
        CharAI::IncUpdateQueue();
    }
    /// A character of row at position facing yawRad, its script loaded; not owned.
    Character* Placed(const char* name, const char* row, Point3D<float> position,
                      float yawRad = 0.0f)
    {
        Character* c = MakeCharacter(name, row);
        c->InitFinal();
        while (!c->IsScriptProcessLoaded())
        {
            CharAI::StepResetAvailableStep();
            (void)c->LoadNInitScriptProcess(true);
        }
        Stand(c, position, yawRad);
        c->DisableZoning();
        return c;
    }
    static void Stand(Character* c, Point3D<float> position, float yawRad)
    {
        c->SetPosition(position, true);
        c->SetRotation({0.0f, 0.0f, yawRad});
    }
    static void Blow(Character* c, const char* name)
    {
        c->RaiseEvent(ANIM_EVENT, const_cast<char*>(name));
    }
    /// Where c walks: the goal of its path, or, where it walks straight (within one floor
    /// triangle, or with no path found), its destination.
    static Point3D<float> WalkGoal(const Character& c)
    {
        return c.m_pfObject.HasPath() ? c.m_pfObject.GetGoal() : c.GetDestination();
    }
    /// A point at distance from origin, angleRad from the facing of yaw 0 ((0, -1, 0)).
    static Point3D<float> Around(float distance, float angleRad)
    {
        return {distance * std::sin(angleRad), -distance * std::cos(angleRad), 0.0f};
    }
};

TEST_F(AISDefaultTest, AGoblinPicksAFightWithTheHeroByItsOwnAI)
{
    Character* goblin = Placed("goblin_scout", "Goblin", {-300, 0, 0});
    Character* hero = Placed("PlayerCharacter_0", "KnightPlayerBase", {0, 0, 0});
    // The hero walks up to the goblin of the square.
    Stand(hero, goblin->GetPosition() + Point3D<float>(90.0f, 0.0f, 0.0f), 0.0f);
    bool attacked = false;
    for (int frame = 0; frame < 300 && !attacked; ++frame)
    {
        Frame();
        attacked = goblin->SM_IsAttacking();
    }
    EXPECT_EQ(goblin->AI_GetTarget(), hero) << "the goblin spotted the hero";
    EXPECT_GT(goblin->AI_GetAggro(hero), 0.0f);
    EXPECT_TRUE(attacked) << "and attacked it";
}

TEST_F(AISDefaultTest, TheHerosControllerKillsAGoblinForLootAndExperience)
{
    Character* goblin = Placed("goblin_scout", "Goblin", {-300, 0, 0});
    Character* hero = Placed("PlayerCharacter_0", "KnightPlayerBase", {0, 0, 0});
    m_players.GetLocalPlayer(0, false).m_character = hero;
    m_manager.HandleNoRoomObjects();
    Frame();
    Stand(hero, goblin->GetPosition() + Point3D<float>(0.0f, 90.0f, 0.0f), 0.0f);
    const testing_support::ScopedDropPool pool;
    const long long loot = testing_support::LootOf(*hero);
    const std::int32_t xp = hero->PROPS_Get(XP);
    v2Controller* controller = hero->GetController();
    ASSERT_NE(controller, nullptr);
    int blows = 0;
    for (; blows < 500 && !goblin->IsDead(); ++blows)
    {
        controller->Cmd_Attack(nullptr);
        ASSERT_TRUE(hero->SM_IsAttacking()) << blows;
        ASSERT_EQ(hero->AI_GetTarget(), goblin) << "the attack found the goblin by itself";
        Blow(hero, "attack_mainhand");
        hero->SM_SetIdleState(false);
    }
    ASSERT_TRUE(goblin->IsDead()) << blows;
    EXPECT_GT(testing_support::LootOf(*hero), loot) << "the loot";
    EXPECT_GT(hero->PROPS_Get(XP), xp) << "the experience";
}

TEST_F(AISDefaultTest, SteeringSearchesTheConeNearestFirstOtherwiseTheLeastTurn)
{
    Character* hero = Placed("hero", "KnightPlayerBase", {0, 0, 0});
    Character* nearInCone = Placed("a", "Goblin", Around(110.0f, 0.5f));
    Character* ahead = Placed("b", "Goblin", Around(118.0f, 0.0f));
    Character* behind = Placed("c", "Goblin", Around(100.0f, 3.0f));
    m_manager.HandleNoRoomObjects();
    (void)behind;

    hero->SetHeadingDirection(Around(1.0f, 0.0f), false);
    hero->AI_DoMeleeAttack(nullptr, true);
    EXPECT_EQ(hero->AI_GetTarget(), nearInCone) << "steering: the nearest within 45 degrees";

    hero->SetHeadingDirection({0, 0, 0}, false);
    hero->AI_SetTarget(nullptr, false);
    hero->AI_DoMeleeAttack(nullptr, true);
    EXPECT_EQ(hero->AI_GetTarget(), ahead) << "not steering: the least turn, although farther";

    // Only the goblin behind, steering forward: nothing; not steering: it.
    Stand(nearInCone, {5000, 0, 0}, 0.0f);
    Stand(ahead, {-5000, 0, 0}, 0.0f);
    hero->AI_SetTarget(nullptr, false);
    hero->SetHeadingDirection(Around(1.0f, 0.0f), false);
    hero->AI_DoMeleeAttack(nullptr, true);
    EXPECT_EQ(hero->AI_GetTarget(), nullptr);
    hero->SetHeadingDirection({0, 0, 0}, false);
    hero->AI_DoMeleeAttack(nullptr, true);
    EXPECT_EQ(hero->AI_GetTarget(), behind);
}

TEST_F(AISDefaultTest, ASlingerShootsThroughTheProjectilePools)
{
    Character* hero = Placed("hero", "KnightPlayerBase", {0, 0, 0});
    Character* slinger = Placed("slinger", "Goblin_Slinger", {0, 800, 0});
    ASSERT_TRUE(slinger->CanRangeAttack());
    m_manager.HandleNoRoomObjects();
    ProjectileManager& pools = Singleton<ProjectileManager>::s_inst;
    const std::size_t before = pools.GetInUseCount(false);
    slinger->AI_DoRangeAttack(hero, false);
    ASSERT_TRUE(slinger->SM_IsAttacking());
    EXPECT_EQ(slinger->AI_GetTarget(), nullptr) << "a given target is only looked at";
    Blow(slinger, "attack_ranged");
    EXPECT_EQ(pools.GetInUseCount(false), before + 1) << "the rock flies";
    pools.Flush();
}

TEST_F(AISDefaultTest, AnIdleMonsterBeyondItsLeashWalksHome)
{
    Character* goblin = Placed("goblin", "Goblin", {0, 0, 0});
    goblin->m_initialPosition = {0, 0, 0};
    const float leash = goblin->GetCharAI()->LeashDistance;
    for (const float factor : {0.5f, 1.5f})
    {
        Stand(goblin, {leash * factor, 0, 0}, 0.0f);
        goblin->Ctrl_MoveTo(Point3D<float>(-9000, -9000, 0));
        goblin->AI_GetScript()->OnUpdate();
        const Point3D<float> goal = goblin->m_pfObject.GetGoal();
        EXPECT_EQ(goal.x == 0.0f && goal.y == 0.0f, factor > 1.0f) << factor;
    }
}

TEST_F(AISDefaultTest, PushingIntoACharacterFor200MsStopsAndPausesTheAI)
{
    Character* goblin = Placed("goblin", "Goblin", {0, 0, 0});
    Character* other = Placed("other", "Goblin", {60, 0, 0});
    goblin->Ctrl_HeadTowards(Point3D<float>(1, 0, 0));
    ASSERT_TRUE(goblin->SM_IsMoving(false));
    auto* script = static_cast<AISDefault*>(goblin->AI_GetScript());
    Application& app = Singleton<Application>::s_inst;
    for (int frame = 0; frame < 6; ++frame)
    {
        ++app.m_frameCount;
        script->OnCollisionPersist(other, true);
        script->OnCollisionPersist(other, true);
    }
    EXPECT_EQ(script->GetStuckTimeMs(), 6 * static_cast<std::int32_t>(FRAME_MS))
        << "two contacts in one frame count once";
    script->OnUpdate();
    EXPECT_FALSE(goblin->AI_IsPaused()) << "198 ms";
    ++app.m_frameCount;
    script->OnCollisionPersist(other, true);
    script->OnUpdate();
    EXPECT_TRUE(goblin->AI_IsPaused());
    EXPECT_EQ(script->GetStuckTimeMs(), 0);
}

TEST_F(AISDefaultTest, TheFairyTakesItsHeroAndFollows)
{
    Character* hero = Placed("hero", "KnightPlayerBase", {0, 0, 0});
    Character* mage = Placed("mage", "MagePlayerBase", {0, 0, 0});
    Character* fairy = Placed("fairy", "Fairy_Fire", {100, 0, 0});
    fairy->RaiseEvent(7, hero);
    EXPECT_EQ(fairy->AI_GetMaster(), hero);
    EXPECT_EQ(static_cast<Character*>(hero->m_faery), fairy);
    fairy->RaiseEvent(7, mage);
    EXPECT_EQ(fairy->AI_GetMaster(), hero) << "a second player is ignored";

    Stand(hero, {3000, 0, 0}, 0.0f);
    fairy->RaiseEvent(CharAI::EV_MASTER_FIRST + 4, hero);
    EXPECT_TRUE(fairy->IsHeadingValid()) << "out of range: it heads toward its hero";
    EXPECT_GT(fairy->GetHeading().x, 0.0f);
    fairy->RaiseEvent(CharAI::EV_MASTER_FIRST + 2, hero);
    const Point3D<float> at = fairy->GetPosition() - hero->GetTargetPosition();
    EXPECT_LT(std::abs(at.x) + std::abs(at.y), 1.0f) << "out of sight: it jumps to its hero";
}

/// Records which commands reached it.
class RecordingControllable : public v2Controllable
{
public:
    using v2Controllable::Ctrl_MoveTo;
    void Ctrl_MoveTo(const Point3D<float>&) override { m_calls.push_back("MoveTo"); }
    void Ctrl_Attack(GameObject*) override { m_calls.push_back("Attack"); }
    void Ctrl_Kill(GameObject*, bool) override { m_calls.push_back("Kill"); }
    void Ctrl_OpenIGM() override { m_calls.push_back("OpenIGM"); }
    std::vector<std::string> m_calls;
};

TEST(v2ControllerTest, TheGateLetsDeathsMenusAndForcedCommandsThrough)
{
    struct Case
    {
        bool everyBlocked;
        bool blocked;
        bool forced;
        std::vector<std::string> reached;
    };
    const std::vector<std::string> all = {"MoveTo", "Attack", "Kill", "OpenIGM"};
    const std::vector<std::string> ungated = {"Kill", "OpenIGM"};
    for (const Case& c : {Case{false, false, false, all}, Case{true, false, false, ungated},
                          Case{false, true, false, ungated}, Case{true, true, true, all},
                          Case{true, false, true, all}})
    {
        RecordingControllable driven;
        v2Controller controller(&driven);
        v2Controller::s_blocked = c.everyBlocked;
        controller.SetBlocked(c.blocked);
        controller.m_forced = c.forced;
        controller.Cmd_MoveTo(Point3D<float>(1, 2, 3));
        controller.Cmd_Attack(nullptr);
        controller.Cmd_Kill(nullptr, false);
        controller.Cmd_OpenIGM();
        EXPECT_EQ(driven.m_calls, c.reached) << c.everyBlocked << c.blocked << c.forced;
    }
    v2Controller::s_blocked = false;
}

TEST_F(AISDefaultTest, AnObjectAnimationEventNamesAtMost63Characters)
{
    Character* goblin = Placed("goblin", "Goblin", {0, 0, 0});
    Character* dancer = Placed(std::string(63, 'd').c_str(), "Goblin", {300, 0, 0});
    (void)dancer;
    Character* longer = Placed(std::string(64, 'e').c_str(), "Goblin", {300, 300, 0});
    const std::int32_t attack = Arrays::GetMemberIDByString<Arrays::AnimTable>("attack");
    ASSERT_GE(attack, 0);
    for (Character* target : {dancer, longer})
    {
        target->ANIM_Set(-1);
        const std::string event = "an_" + target->GetName() + "/attack";
        Blow(goblin, event.c_str());
    }
    EXPECT_EQ(dancer->ANIM_GetLevel(0).templateId, attack) << "63 characters: played";
    EXPECT_NE(longer->ANIM_GetLevel(0).templateId, attack) << "64: refused";
    Blow(goblin, "an_no_slash");
    Blow(goblin, "sfx_no_such_sound");
}

TEST_F(AISDefaultTest, AStepLeavesAFootprintAndTheFloorsFootstepWhereTheFloorHasOne)
{
    // Floors side by side: stone (a footstep row), water (none), and one without a type. The
    // clips' "ev_" events reach the AI script without their prefix.
    testing_support::NavigationScene floors;
    ASSERT_NE(
        floors.Room("stone", {{"floor_stone", {{0, 0, 200, 200, 0, 200}}}}, "floortypes=stone"),
        nullptr);
    ASSERT_NE(
        floors.Room("water", {{"floor_water", {{200, 0, 400, 200, 0, 200}}}}, "floortypes=water"),
        nullptr);
    ASSERT_NE(floors.Room("plain", {{"floor_plain", {{400, 0, 600, 200, 0, 200}}}}), nullptr);
    const std::int32_t footprint =
        Arrays::GetMemberIDByString<Arrays::AnimatedEffectTable>("footprint");
    const Structs::FootstepEffect* stone = Arrays::RowAt<Arrays::FootstepEffectTable>(
        Arrays::GetMemberIDByString<Arrays::FootstepEffectTable>("stone"));
    ASSERT_NE(stone, nullptr);
    VisualFXManager& effects = Singleton<VisualFXManager>::s_inst;
    const struct
    {
        const char* row;
        Point3D<float> at;
        const char* event;
        std::vector<std::int32_t> played;
    } cases[] = {
        {"Goblin", {100, 100, 0}, "ev_step_left", {footprint, stone->Effect}},
        {"Goblin", {100, 100, 0}, "ev_step_right", {footprint, stone->Effect}},
        {"Goblin", {300, 100, 0}, "ev_step_left", {footprint}},
        {"Goblin", {500, 100, 0}, "ev_step_left", {footprint}},
        {"Goblin", {900, 100, 0}, "ev_step_left", {footprint}},
        {"Skeleton", {100, 100, 0}, "ev_step_left", {footprint}},
        {"Goblin", {100, 100, 0}, "ev_step_leftover", {}},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        Character* walker = Placed(("walker" + std::to_string(n++)).c_str(), c.row, c.at);
        effects.ClearPlayedSets();
        Blow(walker, c.event);
        std::vector<std::int32_t> played;
        for (const VisualFXManager::PlayedSet& set : effects.GetPlayedSets())
        {
            played.push_back(set.set);
            // Without a model the feet are at the character's target position.
            EXPECT_EQ(set.position, walker->GetTargetPosition()) << c.row << " " << c.event;
            EXPECT_EQ(set.object, nullptr);
        }
        EXPECT_EQ(played, c.played) << c.row << " at " << c.at.x << " " << c.event;
    }
    effects.ClearPlayedSets();
}

TEST_F(AISDefaultTest, ABlowOrABumpIntoAnEnemyEndsAPlayersSneaking)
{
    constexpr std::int32_t SNEAKING_BUFF = 146;
    Character* hero = Placed("PlayerCharacter0", "KnightPlayerBase", {0, 0, 0});
    Character* goblin = Placed("goblin", "Goblin", {90, 0, 0});
    const auto blowOn = [&](Character* defender)
    {
        return [this, hero, goblin, defender]
        {
            Character* attacker = defender == hero ? goblin : hero;
            Character::AttackResult hit;
            Character::F_MeleeAttack(hit, attacker, defender, false, false);
            hit.damage = 256;
            hit.results = 0;
            Character::F_ApplyResult(hit, attacker, defender, false);
        };
    };
    const auto heroBumps = [this, hero, goblin]
    {
        hero->SM_SetIdleState(false);
        hero->RaiseStateEvent(CharStateMachine::SM_MOVE, nullptr);  // walking
        ASSERT_TRUE(hero->SM_IsMoving(false));
        hero->AI_GetScript()->OnCollisionPersist(goblin, true);
    };
    const struct
    {
        const char* what;
        Character* sneaker;
        int buffs;
        std::function<void()> event;
        std::size_t buffsLeft;
        bool targetable;
    } cases[] = {
        {"a blow on a sneaking player", hero, 1, blowOn(hero), 0, true},
        {"a blow on a player holding the buff twice", hero, 2, blowOn(hero), 2, true},
        {"a blow on a monster", goblin, 1, blowOn(goblin), 1, false},
        {"a player walking into an enemy", hero, 1, heroBumps, 0, true},
    };
    for (const auto& c : cases)
    {
        for (int i = 0; i < c.buffs; ++i)
        {
            ASSERT_NE(c.sneaker->PROPS_AddBuff(SNEAKING_BUFF, 0, 0, 1, -1, "sneak"), nullptr);
        }
        c.sneaker->m_targetable = false;
        c.event();
        const auto& buffs = c.sneaker->GetBuffs();
        const auto held = buffs.find(SNEAKING_BUFF);
        EXPECT_EQ(held == buffs.end() ? 0u : held->second.instances.size(), c.buffsLeft) << c.what;
        EXPECT_EQ(c.sneaker->m_targetable, c.targetable) << c.what;
        while (c.sneaker->GetBuffs().count(SNEAKING_BUFF) != 0)
        {
            c.sneaker->PROPS_DelBuff(
                SNEAKING_BUFF, c.sneaker->GetBuffs().at(SNEAKING_BUFF).instances.front().get());
        }
        c.sneaker->m_targetable = true;
    }
}

TEST_F(AISDefaultTest, TheGoblinsBlowsWoundTheLocalHero)
{
    Character* goblin = Placed("goblin_scout", "Goblin", {-300, 0, 0});
    Character* hero = Placed("PlayerCharacter_0", "KnightPlayerBase", {-210, 0, 0});
    // Damage counts while the local hero lives.
    m_players.GetLocalPlayer(0, false).m_character = hero;
    m_manager.HandleNoRoomObjects();
    const std::int32_t hp = hero->PROPS_Get(HP);
    for (int blows = 0; blows < 20 && hero->PROPS_Get(HP) == hp; ++blows)
    {
        goblin->GetController()->Cmd_Attack(hero);
        ASSERT_TRUE(goblin->SM_IsAttacking()) << blows;
        Blow(goblin, "attack_mainhand");
        goblin->SM_SetIdleState(false);
        goblin->RaiseEvent(ATTACK_DELAY_OVER, nullptr);
    }
    EXPECT_LT(hero->PROPS_Get(HP), hp);
}

TEST_F(AISDefaultTest, ATappedChestIsWalkedToAndOpenedWhateverTheWeapon)
{
    // A knight's sword and a rogue's bow.
    const struct
    {
        const char* row;
        bool bow;
    } cases[] = {
        {"KnightPlayerBase", false},
        {"RoguePlayerBase", true},
    };
    float y = 0;
    for (const auto& c : cases)
    {
        y += 3000;
        auto* chest = static_cast<Container*>(
            m_manager
                .Spawn("OpenableContainer", (std::string("chest of ") + c.row).c_str(), true, false)
                .GetObject());
        ASSERT_NE(chest, nullptr) << c.row;
        chest->SetProperty("data_desc", "Chest_Common");
        chest->SetRelativeAABB(ferrix::core::aabbox3d<float>(-50, -50, 0, 50, 50, 100), false);
        chest->SetPosition({0, y, 0}, true);
        chest->InitPost();
        chest->InitFinal();
        Character* hero = Placed("PlayerCharacter_0", c.row, {600, y, 0});
        m_players.GetLocalPlayer(0, false).m_character = hero;
        // The starting bow's values: shortest and longest range (fixed point), projectile.
        SetCurrentValue(*hero, RANGE_PROJECTILE, c.bow ? 0 : -1);
        SetCurrentValue(*hero, RANGE_MIN, 512 << 8);
        SetCurrentValue(*hero, RANGE_MAX, 3840 << 8);
        ASSERT_EQ(hero->CanRangeAttack(), c.bow) << c.row;
        ASSERT_FALSE(hero->AI_IsInInteractionRange(chest)) << c.row;

        // A target let go (out of reach, a skill or a spell) leaves the hero seeking none; the
        // tap on the chest out of reach has him walk to it.
        hero->m_targetSeeking = false;
        hero->Ctrl_Click(chest->GetPosition(), true);
        Frame();
        ASSERT_EQ(hero->AI_GetTarget(), chest) << c.row;
        ASSERT_TRUE(hero->IsMoving()) << c.row << ": no walk to the chest";
        const Point3D<float> goal = WalkGoal(*hero);
        EXPECT_LT(std::hypot(goal.x - chest->GetPosition().x, goal.y - chest->GetPosition().y),
                  100.0f)
            << c.row;

        // Within reach of it, he opens it.
        Stand(hero, chest->GetPosition() + Point3D<float>(100.0f, 0.0f, 0.0f), 0.0f);
        for (int frame = 0; frame < 300 && !chest->IsDead(); ++frame)
        {
            Frame();
        }
        EXPECT_TRUE(chest->IsDead()) << c.row << ": the chest is opened";
    }
}

TEST_F(AISDefaultTest, ATappedGoblinIsWalkedAtAfterATargetLetGo)
{
    Character* goblin = Placed("goblin", "Goblin", {0, 0, 0});
    Character* hero = Placed("PlayerCharacter_0", "KnightPlayerBase", {600, 0, 0});
    m_players.GetLocalPlayer(0, false).m_character = hero;
    hero->m_targetSeeking = false;
    hero->Ctrl_Click(goblin->GetPosition(), true);
    Frame();
    ASSERT_EQ(hero->AI_GetTarget(), goblin);
    ASSERT_TRUE(hero->IsMoving()) << "no walk to the goblin";
    const Point3D<float> goal = WalkGoal(*hero);
    EXPECT_LT(std::hypot(goal.x - goblin->GetPosition().x, goal.y - goblin->GetPosition().y),
              100.0f);
}

TEST_F(AISDefaultTest, BenchmarkTheThinkingAndCommandsOfFiftyCharactersFighting)
{
    // A hero in a ring of 49 goblins that spot it and attack it through their own AI (no clip
    // raises its blow here: the figure is the thinking, the commands and the states).
    Character* hero = Placed("PlayerCharacter_0", "KnightPlayerBase", {0, 0, 0});
    m_players.GetLocalPlayer(0, false).m_character = hero;
    constexpr int GOBLINS = 49;
    for (int i = 0; i < GOBLINS; ++i)
    {
        const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / GOBLINS;
        (void)Placed(("goblin" + std::to_string(i)).c_str(), "Goblin",
                     Around(100.0f + 10.0f * static_cast<float>(i % 5), angle));
    }
    m_manager.HandleNoRoomObjects();
    constexpr int FRAMES = 300;
    double cpuMs = 0.0;
    int attacking = 0;
    for (int frame = 0; frame < FRAMES; ++frame)
    {
        timespec start{};
        timespec end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        Frame();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        cpuMs += static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 +
                 static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
    }
    for (const auto& [id, entry] : m_manager.GetObjects())
    {
        const auto* c = dynamic_cast<const Character*>(entry.object);
        attacking += c != nullptr && c != hero && c->AI_GetTarget() == hero ? 1 : 0;
    }
    std::printf(
        "50 characters fighting: %.3f ms CPU per frame (AI, commands, states, "
        "animation; %d goblins on the hero)\n",
        cpuMs / FRAMES, attacking);
    EXPECT_GT(attacking, GOBLINS / 2) << "they fight";
}

}  // namespace
