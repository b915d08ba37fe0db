#include "Game/Objects/Characters/StateMachine/CharStateMachine.h"

#include "Core/Application/Application.h"
#include "Game/Objects/Characters/StateMachine/CharState.h"
#include "Utils/Random.h"
#include "support/CharacterWorld.h"
#include "support/RecordingClips.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using SM = CharStateMachine;

class CharStateMachineTest : public CharacterWorld
{
protected:
    CharStateMachineTest() { Singleton<Application>::s_inst.m_dt = 100; }
    ~CharStateMachineTest() override { Singleton<Application>::s_inst.m_dt = 0; }

    /// A standing goblin whose clips the test ends.
    Character* Goblin(const char* name)
    {
        Character* goblin = MakeCharacter(name, "Goblin");
        m_clips = RecordingClips::Attach(*goblin);
        goblin->SM_SetIdleState(false);
        return goblin;
    }

    RecordingClips* m_clips = nullptr;
};

/// The transitions of state as "event>next" with a guard letter: A attack, I injured,
/// X interrupted, S stopped attacking, K stop skill, F after interaction, C can stop
/// interaction, P spawn.
std::string Transitions(const CharStateMachine& sm, std::int32_t state)
{
    const std::pair<SM::Guard, char> guards[] = {{&Character::CSM_Attack, 'A'},
                                                 {&Character::CSM_Injured, 'I'},
                                                 {&Character::CSM_Interrupted, 'X'},
                                                 {&Character::CSM_StoppedAttacking, 'S'},
                                                 {&Character::CSM_StopSkill, 'K'},
                                                 {&Character::CSM_AfterInteraction, 'F'},
                                                 {&Character::CSM_CanStopInteraction, 'C'},
                                                 {&Character::CSM_Spawn, 'P'}};
    std::string text;
    for (const auto& [event, transition] : sm._GetStateInfo(state)->events)
    {
        text += (text.empty() ? "" : " ") + std::to_string(event) + ">" +
                std::to_string(transition.next);
        for (const auto& [guard, letter] : guards)
        {
            text += transition.guard == guard ? std::string(1, letter) : "";
        }
    }
    return text;
}

TEST_F(CharStateMachineTest, EveryStateRegistersItsTransitionTable)
{
    const char* const expected[SM::STATE_COUNT][2] = {
        {"CSLimbus", "47>1P"},
        {"CSSpawn", "34>3 50008>12 50010>11I 50011>10X 50012>9X"},
        {"CSDespawn", "34>0"},
        {"CSIdle",
         "34>3 35>3 50001>4 50002>3 50003>13 50004>5A 50005>6 50006>7 50007>15 50008>12 "
         "50010>11I 50011>10X 50012>9X 50013>8X"},
        {"CSMove",
         "63>3 50003>13 50004>5A 50005>6 50006>7 50007>15 50008>12 50010>11I 50011>10X "
         "50012>9X 50013>8X"},
        {"CSAttack",
         "34>3 50001>4S 50005>6 50006>7 50007>15 50008>12 50010>11I 50011>10X "
         "50012>9X 50013>8X"},
        {"CSSkill",
         "34>3 50001>4K 50004>5K 50005>6K 50008>12 50010>11X 50011>10X 50012>9X "
         "50013>8X"},
        {"CSCast", "34>3 50008>12"},
        {"CSScared", "34>3 44>3 50008>12 50010>11I 50011>10X 50012>9X"},
        {"CSStunned", "50008>12 50010>11I 50011>10X"},
        {"CSKnockedBack", "34>3 50008>12X"},
        {"CSInjured", "34>3 50005>6 50008>12 50010>11 50011>10"},
        {"CSDead", "46>2 50009>16"},
        {"CSInteract",
         "34>3F 50001>4C 50002>3C 50005>6C 50007>15C 50008>12 50010>11 50011>10 "
         "50012>9 50013>8"},
        {"CSAnim", "50001>4 50005>6"},
        {"CSReviving", "34>3 50001>4 50005>6 50008>12 50010>11I 50011>10X 50012>9X 50013>8X"},
        {"CSRevived", "34>3"},
        {"CSPreSpawn", "45>1"},
        {"CSLiftingIdle",
         "34>18 35>18 50001>19 50002>18 50008>12 50010>11I 50011>10X 50012>9X "
         "50013>8X"},
        {"CSLiftingMove", "63>18 50008>12 50010>11I 50011>10X 50012>9X 50013>8X"},
    };
    const Character* ch = MakeCharacter("tables", "Goblin");
    ASSERT_EQ(ch->m_states.size(), static_cast<std::size_t>(SM::STATE_COUNT));
    for (std::int32_t id = 0; id < SM::STATE_COUNT; ++id)
    {
        SCOPED_TRACE(expected[id][0]);
        EXPECT_STREQ(ch->_GetStateInfo(id)->state->GetName(), expected[id][0]);
        EXPECT_EQ(Transitions(*ch, id), expected[id][1]);
    }
    const Character* other = MakeCharacter("other", "Goblin");
    EXPECT_EQ(other->_GetStateInfo(3)->state, ch->_GetStateInfo(3)->state) << "shared states";
    EXPECT_EQ(ch->_GetEvent(3, 47), nullptr);
    EXPECT_EQ(ch->_GetEvent(SM::STATE_COUNT, 34), nullptr);
}

TEST_F(CharStateMachineTest, WithoutAStateEventsAreDroppedAndQueriesAnswerNo)
{
    Character* ch = MakeCharacter("stateless", "Goblin");
    EXPECT_EQ(ch->SM_GetState(), -1);
    EXPECT_FALSE(ch->SM_IsInLimbus());
    ch->RaiseStateEvent(SM::SM_MOVE, nullptr);
    EXPECT_EQ(ch->SM_GetState(), -1);
    ch->SM_SetIdleState(false);
    ch->_SetState(SM::STATE_COUNT, -1, nullptr);
    EXPECT_EQ(ch->SM_GetState(), -1) << "an unregistered state leaves none";
    ch->RegisterState(-1);
    ch->RegisterState(SM::STATE_COUNT);
    EXPECT_EQ(ch->m_states.size(), static_cast<std::size_t>(SM::STATE_COUNT));
}

TEST_F(CharStateMachineTest, AStunRefusedByTheAttackWaitsAndKeepsItsFirstTimer)
{
    Character* goblin = Goblin("stunned");
    goblin->m_attackBreakable = false;
    goblin->SM_SetAttackState(nullptr, false);
    ASSERT_EQ(goblin->SM_GetState(), SM::STATE_ATTACK);
    goblin->SM_SetStunState(1000, true, nullptr, false);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_ATTACK) << "refused: the attack is in its middle";
    EXPECT_TRUE(goblin->SM_IsStunned(true));
    EXPECT_FALSE(goblin->SM_IsStunned(false));
    EXPECT_NE(goblin->SM_GetCurrentStateFlags() & SM::FLAG_STUN_EFFECT, 0u);
    Updates(1);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_ATTACK) << "asked again, refused again";
    m_clips->EndClip();
    Updates(1);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_IDLE) << "the attack ended";
    Updates(1);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_STUNNED) << "the waiting stun goes through";
    goblin->SM_SetStunState(5000, false, nullptr, false);
    Updates(6);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_STUNNED);
    Updates(1);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_IDLE) << "the first 1000 ms timer ended it";
    EXPECT_FALSE(goblin->SM_IsStunned(true));
    EXPECT_EQ(goblin->m_pendingAnim, -1) << "no animation is left by the refused second stun";
}

TEST_F(CharStateMachineTest, FearRunsAwayUntilItsTimerAndAGreatKnockBackClearsThePendingMarks)
{
    Character* goblin = Goblin("scared");
    // Directions worked with Python's integers from four draws each (see the random test).
    Random::s_seed = 12345;
    goblin->SM_SetScareState(500, false, nullptr, false);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_SCARED);
    EXPECT_NEAR(goblin->GetHeading().x, 0.8738f, 1e-5f);
    EXPECT_NEAR(goblin->GetHeading().y, 0.3437f, 1e-5f);
    goblin->RaiseStateEvent(SM::EVENT_ANIM_SECTION, nullptr);
    EXPECT_NEAR(goblin->GetHeading().x, -0.5902f, 1e-5f) << "a new direction each loop";
    EXPECT_NEAR(goblin->GetHeading().y, -0.2432f, 1e-5f);
    m_clips->TakeLog();
    Updates(4);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_SCARED);
    Updates(1);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_IDLE);
    EXPECT_FALSE(goblin->IsHeadingValid()) << "the flight is cancelled";

    goblin->m_conditionFlags |= SM::COND_ATTACK_DELAY | SM::COND_STUN | SM::COND_FEAR;
    goblin->SM_SetKnockBackState(true, nullptr, false);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_KNOCKED_BACK);
    EXPECT_EQ(goblin->m_conditionFlags, SM::COND_UNINTERRUPTIBLE);
    goblin->SM_SetDeadState(false, nullptr, false);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_KNOCKED_BACK) << "a great knock-back goes on";
    goblin->m_isDead = true;
    m_clips->TakeLog();
    goblin->RaiseStateEvent(SM::EVENT_ANIM_SECTION, nullptr);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_DEAD) << "dies lying in its knock-back pose";
    EXPECT_EQ(m_clips->TakeLog(), std::vector<std::string>{"stop"}) << "no death animation";
    goblin->RaiseStateEvent(SM::SM_REVIVED, nullptr);
    EXPECT_EQ(m_clips->TakeLog(), std::vector<std::string>{"play revive"})
        << "the unplayed death animation is not left for the revival";
}

TEST_F(CharStateMachineTest, ReactionsHaveACooldownAndIdleRestartsItsAnimation)
{
    Character* goblin = Goblin("dodging");
    m_clips->TakeLog();
    goblin->SM_SetDodgingState(nullptr, false);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_INJURED);
    EXPECT_EQ(m_clips->TakeLog(), std::vector<std::string>{"play hit"});
    m_clips->EndClip();
    Updates(1);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_IDLE);
    goblin->SM_SetDodgingState(nullptr, false);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_IDLE) << "within 3000 ms";
    Updates(29);
    goblin->SM_SetBlockingState(nullptr, false);
    EXPECT_EQ(goblin->SM_GetState(), SM::STATE_INJURED);

    goblin->SM_SetIdleState(true);
    m_clips->TakeLog();
    goblin->SM_SetIdleState(true);
    EXPECT_EQ(m_clips->TakeLog(), std::vector<std::string>{"play idle"})
        << "the blur of idle clears the keep mark";
}

TEST_F(CharStateMachineTest, SpawnDelaysAndTheLimbusShortcut)
{
    struct Case
    {
        int minimum;
        int maximum;
        int updatesToSpawn;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{500, 500, 5}, Case{-100, -300, 0}})
    {
        SCOPED_TRACE(c.minimum);
        Character* goblin = Goblin(("spawning" + std::to_string(c.minimum)).c_str());
        goblin->SM_SetPreSpawnState();
        goblin->m_spawnDelay = {c.minimum, c.maximum};
        goblin->SM_SetSpawnState(true, false);
        Updates(c.updatesToSpawn > 0 ? c.updatesToSpawn - 1 : 0);
        EXPECT_EQ(goblin->SM_GetState(),
                  c.updatesToSpawn > 0 ? SM::STATE_PRESPAWN : SM::STATE_SPAWN);
        Updates(c.updatesToSpawn > 0 ? 1 : 0);
        EXPECT_EQ(goblin->SM_GetState(), SM::STATE_SPAWN);
        m_manager.Remove(goblin->GetHandle());
    }
    Character* goblin = Goblin("revived");
    goblin->m_isDead = true;
    goblin->_SetState(SM::STATE_REVIVED, -1, nullptr);
    goblin->SM_SetLimbusState(false);
    EXPECT_TRUE(goblin->SM_IsInLimbus());
    EXPECT_TRUE(goblin->IsDead()) << "the revival was not completed";
}

}  // namespace
