// The AI core on the sample bundle's characters, with recording AI scripts: the dispatch of
// character events through the command gate, the think queue and the loading budget, script
// selection, faction relations and the mirrored aggro tables.
#include "Game/ObjectsSub/CharAI.h"

#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"
#include "support/CharacterRows.h"
#include "support/CharacterWorld.h"
#include "support/RecordingAIScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

class CharAITest : public CharacterWorld
{
protected:
    static bool Saw(const Character* c, const std::string& event)
    {
        const std::vector<std::string> events = RecordingAIScript::EventsOf(c);
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    /// A loaded character: the hero loads at once, monsters under the budget.
    Character* Loaded(const char* name, const char* row)
    {
        Character* c = MakeCharacter(name, row);
        while (!c->IsScriptProcessLoaded())
        {
            CharAI::StepResetAvailableStep();
            (void)c->LoadNInitScriptProcess(true);
        }
        return c;
    }

    const ScopedRecordingScripts m_scripts;
};

TEST_F(CharAITest, EventsPassTheCommandGateInTheirOrder)
{
    Character* goblin = Loaded("goblin", "Goblin");
    Character* hero = Loaded("hero", "KnightPlayerBase");
    goblin->AttachController(std::make_unique<v2Controller>(goblin));
    goblin->GetController()->SetBlocked(true);
    goblin->RaiseEvent(CharAI::EV_ENEMY_SPOTTED, hero);
    EXPECT_FALSE(Saw(goblin, "OnEnemySpotted")) << "a blocked AI reacts to nothing";
    EXPECT_FALSE(goblin->AI_HasAggro());
    goblin->GetController()->m_forced = true;
    goblin->RaiseEvent(CharAI::EV_ENEMY_SPOTTED, hero);
    EXPECT_TRUE(Saw(goblin, "OnEnemySpotted")) << "a forced command passes";
    EXPECT_FLOAT_EQ(goblin->AI_GetAggro(hero), 10.0f) << "the design's EnemySpottedAggro";
    goblin->GetController()->m_forced = false;

    // Death and revival pass whatever the controller says: the death reaches the script and
    // then the state machine, the revival only the script.
    goblin->RaiseEvent(CharAI::EV_KILLED, hero);
    EXPECT_TRUE(Saw(goblin, "OnDied"));
    EXPECT_TRUE(goblin->SM_IsDead());
    EXPECT_FALSE(goblin->AI_HasAggro()) << "death clears the table";
    EXPECT_EQ(hero->AI_GetAggroTowardMeCount(), 0) << "and its mirror";
    goblin->RaiseEvent(CharAI::EV_REVIVED, nullptr);
    EXPECT_TRUE(Saw(goblin, "OnRevived"));
    EXPECT_TRUE(goblin->SM_IsDead()) << "revival raises no state event";

    // Animation events reach the script without their prefix; others not at all.
    goblin->GetController()->SetBlocked(false);
    char hit[] = "ev_hit";
    char sound[] = "sfx_step";
    goblin->RaiseEvent(40, hit);
    goblin->RaiseEvent(40, sound);
    EXPECT_TRUE(Saw(goblin, "OnAnimEvent hit"));
    EXPECT_FALSE(Saw(goblin, "OnAnimEvent sfx_step"));
}

TEST_F(CharAITest, ScriptNamesSelectTheKindsAndLoadingTakesSevenSteps)
{
    struct Case
    {
        const char* name;
        CharAIScript::Kind kind;
        const char* file;
    };
    Character* goblin = MakeCharacter("goblin", "Goblin");
    for (const Case& c : {Case{"__monster__", CharAIScript::Kind::MONSTER, ""},
                          Case{"__player__", CharAIScript::Kind::PLAYER_TOUCH, ""},
                          Case{"__faery__", CharAIScript::Kind::FAERY, ""},
                          Case{"__npc__", CharAIScript::Kind::DEFAULT, ""},
                          Case{"__dragon__", CharAIScript::Kind::DEFAULT, ""},
                          Case{"goblin_slinger", CharAIScript::Kind::EXTERNAL, "goblin_slinger"}})
    {
        goblin->SetScriptByName(c.name);
        const RecordingAIScript* made = RecordingAIScript::s_made.back();
        EXPECT_EQ(made->m_kind, c.kind) << c.name;
        EXPECT_EQ(made->m_file, c.file) << c.name;
    }

    // The sample hero's row names "__player__": commons, no file; then its skills and spells,
    // each file after the skills' commons; the order of the steps.
    RecordingAIScript::s_log.clear();
    Character* hero = Loaded("hero", "KnightPlayerBase");
    hero->InitFinal();
    std::vector<std::string> expected{"SetCharacter", "Load _commons", "OnInit"};
    for (const char* file : {"warrior_whirlwind", "warrior_charge", "fairy_fire", "fairy_water",
                             "fairy_lightning", "fairy_earth", "fairy_air"})
    {
        expected.insert(expected.end(), {"Load _commons", std::string("Load ") + file});
    }
    expected.insert(expected.end(), {"InitVCB", "OnInitPost", "OnInitFinal", "OnStateChanged"});
    EXPECT_EQ(RecordingAIScript::EventsOf(hero), expected)
        << "the final stage ends in the idle state";
    ASSERT_NE(hero->AI_GetScript(), nullptr);
    hero->AIUnLoadScriptProcess(true);
    EXPECT_EQ(hero->AI_GetScript(), nullptr);
    EXPECT_EQ(hero->AI_GetLoadStep(), 0);
}

TEST_F(CharAITest, DeferredLoadsShareThreeStepsAFrame)
{
    Character* a = MakeCharacter("a", "Goblin");
    Character* b = MakeCharacter("b", "Goblin");
    ASSERT_TRUE(a->m_delayedLoad && b->m_delayedLoad) << "the Melee row loads on demand";
    std::vector<int> stepsA;
    std::vector<int> stepsB;
    for (int frame = 0; frame < 5; ++frame)
    {
        CharAI::StepResetAvailableStep();
        const int beforeA = a->AI_GetLoadStep();
        a->LoadScriptProcess();
        stepsA.push_back(a->AI_GetLoadStep() - beforeA);
        const int beforeB = b->AI_GetLoadStep();
        b->LoadScriptProcess();
        stepsB.push_back(b->AI_GetLoadStep() - beforeB);
    }
    EXPECT_EQ(stepsA, (std::vector<int>{3, 3, 1, 0, 0}));
    EXPECT_EQ(stepsB, (std::vector<int>{0, 0, 2, 3, 2}));
    EXPECT_TRUE(a->IsScriptProcessLoaded() && b->IsScriptProcessLoaded());
}

TEST_F(CharAITest, TheThinkTurnRotatesEvery180Ms)
{
    std::vector<Character*> goblins;
    for (const char* name : {"g0", "g1", "g2"})
    {
        goblins.push_back(MakeCharacter(name, "Goblin"));
        goblins.back()->DisableZoning();
    }
    const auto front = [] { return CharAI::GetUpdateQueue().front(); };
    CharAI::SetUpdateTimer(-1);
    const CharAI* first = front();
    EXPECT_TRUE(first->IsMyTurn()) << "before the first rotation the front has its turn";
    Singleton<Application>::s_inst.m_dt = 33;
    CharAI::IncUpdateQueue();
    EXPECT_EQ(CharAI::GetUpdateTimer(), CharAI::QUEUE_PERIOD_MS);
    EXPECT_NE(front(), first) << "the first call rotates at once";
    EXPECT_FALSE(front()->IsMyTurn()) << "the countdown runs";
    const CharAI* second = front();
    for (int frame = 0; frame < 6; ++frame)
    {
        CharAI::IncUpdateQueue();
        EXPECT_EQ(front(), second) << frame;
    }
    EXPECT_TRUE(front()->IsMyTurn()) << "below 1 ms left: the front's turn";
    CharAI::IncUpdateQueue();
    EXPECT_NE(front(), second);

    // A dead AI is passed over.
    goblins[1]->m_isDead = true;
    for (int turn = 0; turn < 3; ++turn)
    {
        CharAI::SetUpdateTimer(0);
        CharAI::IncUpdateQueue();
        EXPECT_NE(front(), static_cast<CharAI*>(goblins[1])) << turn;
    }
    Singleton<Application>::s_inst.m_dt = 0;
}

TEST_F(CharAITest, FactionsPlayersAndAggroMirrors)
{
    Character* hero = Loaded("hero", "KnightPlayerBase");
    Character* mage = Loaded("mage", "MagePlayerBase");
    Character* goblin = Loaded("goblin", "Goblin");
    Character* spider = Loaded("spider", "Spider");
    EXPECT_TRUE(goblin->AI_IsEnemy(hero));
    EXPECT_TRUE(hero->AI_IsEnemy(goblin));
    EXPECT_FALSE(hero->AI_IsEnemy(mage)) << "two players are never enemies";
    EXPECT_TRUE(hero->AI_IsFriend(mage));
    EXPECT_TRUE(goblin->AI_IsFriend(spider));
    EXPECT_FALSE(goblin->AI_IsEnemy(nullptr)) << "no target: not an enemy";
    EXPECT_TRUE(goblin->AI_IsNeutral(nullptr));

    EXPECT_FLOAT_EQ(hero->AI_SetAggro(goblin, 5.0f), 0.0f) << "players hold no aggro";
    EXPECT_FLOAT_EQ(goblin->AI_SetAggro(hero, 5.0f), 5.0f);
    EXPECT_TRUE(Saw(hero, "OnAggro")) << "a new entry is reported to the other";
    EXPECT_FLOAT_EQ(goblin->AI_AddAggro(mage, 5.0f), 5.0f);
    EXPECT_EQ(hero->AI_GetAggroTowardMeCount(), 1);
    // Equal values: the lower object id first, the same on every device.
    const Character* lower = hero->GetId() < mage->GetId() ? hero : mage;
    EXPECT_EQ(goblin->AI_GetHighestAggro(), lower);
    Character* entry = nullptr;
    float value = 0.0f;
    goblin->AI_GetAggroEntry(0, entry, value);
    EXPECT_EQ(entry, lower);
    goblin->AI_GetAggroEntry(2, entry, value);
    EXPECT_EQ(entry, nullptr);
    (void)goblin->AI_AddAggro(mage, 1.0f);
    EXPECT_EQ(goblin->AI_GetHighestAggro(), mage);

    // Clearing an entry the other never had still makes the other drop this one as target.
    spider->AI_SetTarget(goblin, false);
    goblin->AI_ClearAggro(spider);
    EXPECT_EQ(spider->AI_GetTarget(), nullptr);

    // Death: the dead one leaves every table and holds none.
    hero->AI_SetDead();
    EXPECT_FLOAT_EQ(goblin->AI_GetAggro(hero), 0.0f);
    EXPECT_EQ(goblin->AI_GetAggroCount(), 1);
    hero->m_isDead = true;
    EXPECT_FLOAT_EQ(goblin->AI_SetAggro(hero, 3.0f), 0.0f) << "no aggro toward the dead";
    // Removal: the removed one leaves the tables at the next pointer update.
    m_manager.MarkForDeletion(mage);
    RemoveDeleted({mage});
    EXPECT_EQ(goblin->AI_GetAggroCount(), 0);
    EXPECT_FALSE(goblin->AI_IsInCombat());
}

TEST_F(CharAITest, ARangedFighterReachesOnlyTargetsBetweenItsMinimumAndMaximumDistances)
{
    Character* archer = Loaded("archer", "Goblin");
    Character* target = Loaded("target", "Goblin");
    constexpr std::int32_t RANGE_MIN = 30;
    constexpr std::int32_t RANGE_MAX = 31;
    constexpr std::int32_t RANGE_PROJECTILE = 32;
    SetCurrentValue(*archer, RANGE_PROJECTILE, 0);
    SetCurrentValue(*archer, RANGE_MIN, 100 << 8);
    SetCurrentValue(*archer, RANGE_MAX, 300 << 8);
    archer->SetPosition({0, 0, 0}, true);
    struct Case
    {
        float distance;
        bool inRange;
    };
    for (const Case& c : {Case{0, false}, Case{99, false}, Case{100, true}, Case{200, true},
                          Case{300, true}, Case{301, false}})
    {
        target->SetPosition({c.distance, 0, 0}, true);
        EXPECT_EQ(archer->AI_IsInRange(target), c.inRange) << c.distance;
    }
}

TEST_F(CharAITest, TheHitCountChainsOnOneTargetAndStartsAgainOnAMissOrAnotherTarget)
{
    Character* goblin = Loaded("goblin", "Goblin");
    Character* hero = Loaded("hero", "KnightPlayerBase");
    Character* mage = Loaded("mage", "MagePlayerBase");
    const auto strike = [&](Character* defender, std::uint32_t results)
    {
        Character::AttackResult r;
        r.damage = results == 0 ? 256 : -1;
        r.results = results;
        Character::F_ApplyResult(r, goblin, defender, false);
        return goblin->m_consecutiveHits;
    };
    goblin->AI_SetTarget(hero, false);
    EXPECT_EQ(strike(hero, 0), 1);
    EXPECT_EQ(strike(hero, 0), 2);
    EXPECT_EQ(strike(hero, Character::RESULT_DODGE), 0) << "a dodge breaks the chain";
    EXPECT_EQ(strike(hero, 0), 1);
    EXPECT_EQ(strike(hero, Character::RESULT_MISS), 0) << "so does a miss";
    EXPECT_EQ(strike(hero, 0), 1);
    EXPECT_EQ(strike(hero, 0), 2);
    goblin->AI_SetTarget(hero, false);
    EXPECT_EQ(goblin->m_consecutiveHits, 2) << "the same target again keeps the chain";
    goblin->AI_SetTarget(mage, false);
    EXPECT_EQ(goblin->m_consecutiveHits, 0) << "another target starts it again";
    EXPECT_EQ(strike(mage, 0), 1);
    goblin->AI_SetTarget(nullptr, false);
    EXPECT_EQ(goblin->m_consecutiveHits, 0) << "and so does no target";
}

}  // namespace

TEST_F(CharAITest, AnInteractionTheStateMachineRefusesCanBeAskedAgain)
{
    Character* hero = Loaded("hero", "KnightPlayerBase");
    Character* elder = Loaded("elder", "Elder_Village");
    hero->SetPosition(elder->GetPosition() + Point3D<float>(60.0f, 0.0f, 0.0f), true);
    hero->SM_SetLimbusState(false);
    hero->AI_InteractWith(elder);
    ASSERT_FALSE(hero->SM_IsInteracting()) << "a hero in limbus is not free to talk";
    hero->SM_SetIdleState(false);
    hero->AI_InteractWith(elder);
    EXPECT_TRUE(hero->SM_IsInteracting()) << "the refused attempt left nothing behind";
}
