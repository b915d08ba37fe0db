#include "Data/PyData/PyDataTables.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/StateMachine/CharStateSteps.h"
#include "Game/Objects/Characters/StateMachine/CharStates.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Utils/Random.h"

// The states that react to harm and handle death and revival: fear, stun, knock-back, injury,
// death, reviving another character and getting up after being revived.

using SM = CharStateMachine;
using namespace CharStateSteps;

namespace
{

constexpr std::uint32_t FLAGS_SCARED = 0x2240;
constexpr std::uint32_t FLAGS_STUNNED = 0x2202;
constexpr std::uint32_t FLAGS_KNOCKED_BACK = 0x2341;
constexpr std::uint32_t FLAGS_INJURED = 0x2B41;
constexpr std::uint32_t FLAGS_DEAD = 0x241;
constexpr std::uint32_t FLAGS_DEAD_LYING = 0x40;
constexpr std::uint32_t FLAGS_REVIVAL = 0x2341;
/// The body filter of a thrown or dead character: group, category, mask.
constexpr std::int16_t LYING_GROUP = 0;
constexpr std::uint16_t LYING_CATEGORY = 1308;
constexpr std::uint16_t LYING_MASK = 3;
/// A dead monster despawns this long after its death animation ended.
constexpr std::uint32_t DESPAWN_DELAY_MS = 2000;

/// The random flight direction of a scared character: each component's size in
/// [0.0002, 1.0) with a random sign.
Point3D<float> FlightDirection()
{
    const std::uint32_t r1 = Random::Draw(false);
    const std::uint32_t r2 = Random::Draw(false);
    const std::uint32_t r3 = Random::Draw(false);
    const std::uint32_t r4 = Random::Draw(false);
    float x = 0.0002f + static_cast<float>(r1 % 9998) * 0.0001f;
    float y = 0.0002f + static_cast<float>(r2 % 9998) * 0.0001f;
    x = r3 % 100 < 50 ? -x : x;
    y = r4 % 100 < 50 ? -y : y;
    return {x, y, 0.0f};
}

void HeadTowards(Character* c, const Point3D<float>& direction)
{
    if (v2Controller* controller = c->GetController())
    {
        controller->Cmd_HeadTowards(direction);
    }
}

void LookAt(Character* c, GameObject* object)
{
    if (v2Controller* controller = c->GetController())
    {
        controller->Cmd_LookAt(object);
    }
}

void LieDown(Character* c)
{
    if (PhysicalObject* body = c->GetPhysicalObject())
    {
        body->setFilter(LYING_GROUP, LYING_CATEGORY, LYING_MASK, false);
    }
}

void StandUp(Character* c)
{
    if (PhysicalObject* body = c->GetPhysicalObject())
    {
        body->resetFilter();
    }
}

/// The row's animation, or -1 without a row.
template <class Field>
std::int32_t RowAnim(const Character* c, Field field)
{
    const Structs::CharAnim* row = c->GetCharAnimTable();
    return row != nullptr ? row->*field : -1;
}

/// The pending animation when one is set, else the row's own.
void PlayPendingOr(Character* c, CharStateMachine* sm, std::int32_t fallback)
{
    if (sm->m_pendingAnim != -1)
    {
        PlayPending(c, sm);
    }
    else
    {
        c->ANIM_Set(fallback);
    }
}

}  // namespace

// ---- Scared ----

void CSScared::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id,
             {{SM::EVENT_ANIM_END, SM::STATE_IDLE},
              {SM::EVENT_FEAR_END, SM::STATE_IDLE},
              {SM::SM_DEATH, SM::STATE_DEAD},
              {SM::SM_HURT, SM::STATE_INJURED, &Character::CSM_Injured},
              {SM::SM_KNOCK_BACK, SM::STATE_KNOCKED_BACK, &Character::CSM_Interrupted},
              {SM::SM_STUN, SM::STATE_STUNNED, &Character::CSM_Interrupted}});
}

void CSScared::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t, std::int32_t,
                       void*)
{
    c->CancelSneaking();
    sm->m_stateFlags = FLAGS_SCARED;
    // The row's own animation plays; the request's copy is used up so that no later state
    // plays it in place of its own.
    sm->m_pendingAnim = -1;
    c->ANIM_Set(RowAnim(c, &Structs::CharAnim::Scared));
    HeadTowards(c, FlightDirection());
    Unpin(c);
}

void CSScared::OnUpdate(std::int32_t, Character* c, CharStateMachine* sm)
{
    if ((sm->m_conditionFlags & SM::COND_FEAR) == 0)
    {
        c->ANIM_StopLoop(false);
    }
}

void CSScared::OnEvent(std::int32_t, Character* c, CharStateMachine*, std::int32_t event, void*)
{
    if (event == SM::EVENT_ANIM_SECTION)
    {
        HeadTowards(c, FlightDirection());
    }
}

void CSScared::OnBlur(std::int32_t, Character* c, CharStateMachine*, std::int32_t)
{
    HeadTowards(c, {});
    Pin(c);
}

// ---- Stunned ----

void CSStunned::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id,
             {{SM::SM_DEATH, SM::STATE_DEAD},
              {SM::SM_HURT, SM::STATE_INJURED, &Character::CSM_Injured},
              {SM::SM_KNOCK_BACK, SM::STATE_KNOCKED_BACK, &Character::CSM_Interrupted}});
}

void CSStunned::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t,
                        std::int32_t, void*)
{
    c->CancelSneaking();
    sm->m_stateFlags = FLAGS_STUNNED;
    sm->m_pendingAnim = -1;
    c->ANIM_Set(RowAnim(c, &Structs::CharAnim::Stunned));
    if (c->IsPlayer())
    {
        Block(c, true);
    }
    Unpin(c);
}

void CSStunned::OnUpdate(std::int32_t, Character*, CharStateMachine* sm)
{
    if ((sm->m_conditionFlags & SM::COND_STUN) == 0)
    {
        sm->m_keepAnimation = false;
        sm->_SetState(SM::STATE_IDLE, -1, nullptr);
    }
}

void CSStunned::OnBlur(std::int32_t, Character* c, CharStateMachine*, std::int32_t)
{
    Block(c, false);
    Pin(c);
}

// ---- Knocked back ----

void CSKnockedBack::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id,
             {{SM::EVENT_ANIM_END, SM::STATE_IDLE},
              {SM::SM_DEATH, SM::STATE_DEAD, &Character::CSM_Interrupted}});
}

void CSKnockedBack::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t,
                            std::int32_t, void* data)
{
    c->CancelSneaking();
    sm->m_stateFlags = FLAGS_KNOCKED_BACK;
    PlayPending(c, sm);
    if ((sm->m_conditionFlags & SM::COND_GREAT_KB_FILTER) != 0)
    {
        LieDown(c);
    }
    if ((sm->m_conditionFlags & SM::COND_GREAT_KB) != 0)
    {
        sm->m_conditionFlags = SM::COND_UNINTERRUPTIBLE;
    }
    else
    {
        sm->m_conditionFlags &= ~SM::COND_UNINTERRUPTIBLE;
    }
    Block(c, true);
    if (data != nullptr)
    {
        c->LookAt(static_cast<const GameObject*>(data));
    }
    Unpin(c);
}

void CSKnockedBack::OnEvent(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t event,
                            void*)
{
    if (event == SM::EVENT_ANIM_STEP_END)
    {
        StandUp(c);
    }
    else if (event == SM::EVENT_ANIM_SECTION && c->IsDead())
    {
        // Killed while thrown: the character dies lying in its last knock-back pose. The
        // animation stops once the death has the focus, so that its end is the dead state's
        // and does not lead the knock-back back to standing first.
        sm->_PrepareDeath(true);
        sm->_SetState(SM::STATE_DEAD, SM::SM_DEATH, nullptr);
        c->ANIM_Stop();
    }
}

void CSKnockedBack::OnBlur(std::int32_t, Character* c, CharStateMachine*, std::int32_t)
{
    Block(c, false);
    StandUp(c);
    Pin(c);
}

// ---- Injured ----

void CSInjured::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id,
             {{SM::EVENT_ANIM_END, SM::STATE_IDLE},
              {SM::SM_SKILL, SM::STATE_SKILL},
              {SM::SM_DEATH, SM::STATE_DEAD},
              {SM::SM_HURT, SM::STATE_INJURED},
              {SM::SM_KNOCK_BACK, SM::STATE_KNOCKED_BACK}});
}

void CSInjured::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t,
                        std::int32_t, void*)
{
    c->CancelSneaking();
    sm->m_stateFlags = FLAGS_INJURED;
    PlayPending(c, sm);
}

void CSInjured::OnBlur(std::int32_t, Character* c, CharStateMachine*, std::int32_t)
{
    LookAt(c, c->AI_GetTarget());
}

// ---- Dead ----

void CSDead::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id,
             {{SM::EVENT_DEAD_TIMER, SM::STATE_DESPAWN}, {SM::SM_REVIVED, SM::STATE_REVIVED}});
}

void CSDead::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t, std::int32_t,
                     void* data)
{
    c->CancelSneaking();
    // A dead player can be interacted with: the other players revive it.
    sm->m_stateFlags = FLAGS_DEAD | (c->IsPlayer() ? SM::FLAG_INTERACTIVE : 0u);
    LookAt(c, static_cast<GameObject*>(data));
    Block(c, true);
    if (sm->m_skipDeathAnimation)
    {
        // The unplayed death animation must not become the get-up animation of a revival.
        sm->m_pendingAnim = -1;
    }
    else
    {
        PlayPending(c, sm);
    }
    c->ANIM_StopLoop(false);
    LieDown(c);
    c->PROPS_RemoveAllBuffs();
    c->RaiseEvent(SM::EVENT_ATTACK_DELAY_END, nullptr);
    c->RaiseEvent(SM::EVENT_FEAR_END, nullptr);
    c->RaiseEvent(SM::EVENT_STUN_END, nullptr);
    c->DisableSelfFX();
    c->DisableStateFX();
    c->RemoveMultiplayerHighlight();
}

void CSDead::OnEvent(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t event, void*)
{
    if (event != SM::EVENT_ANIM_END)
    {
        return;
    }
    c->SetPhysicalObject(nullptr, false);
    if (!c->IsPlayer())
    {
        (void)c->TMR_Start(DESPAWN_DELAY_MS, 0, SM::EVENT_DEAD_TIMER, nullptr);
        sm->m_stateFlags = FLAGS_DEAD_LYING;
    }
}

void CSDead::OnBlur(std::int32_t, Character* c, CharStateMachine*, std::int32_t)
{
    Block(c, false);
    StandUp(c);
}

// ---- Reviving another ----

void CSReviving::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id,
             {{SM::EVENT_ANIM_END, SM::STATE_IDLE},
              {SM::SM_MOVE, SM::STATE_MOVE},
              {SM::SM_SKILL, SM::STATE_SKILL},
              {SM::SM_DEATH, SM::STATE_DEAD},
              {SM::SM_HURT, SM::STATE_INJURED, &Character::CSM_Injured},
              {SM::SM_KNOCK_BACK, SM::STATE_KNOCKED_BACK, &Character::CSM_Interrupted},
              {SM::SM_STUN, SM::STATE_STUNNED, &Character::CSM_Interrupted},
              {SM::SM_FEAR, SM::STATE_SCARED, &Character::CSM_Interrupted}});
}

void CSReviving::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t,
                         std::int32_t, void*)
{
    c->CancelSneaking();
    sm->m_stateFlags = FLAGS_REVIVAL;
    Block(c, true);
    const GameObject* target = c->AI_GetTarget();
    sm->m_reviveTarget = target != nullptr ? target->GetHandle() : ObjectHandle();
    DropTarget(c);
    PlayPendingOr(c, sm, RowAnim(c, &Structs::CharAnim::Reviving));
}

void CSReviving::OnEvent(std::int32_t, Character*, CharStateMachine* sm, std::int32_t event, void*)
{
    // Only a revive animation that played to its end brings the other character back; an
    // interrupted one leaves it dead.
    Character* target = sm->m_reviveTarget;
    if (event == SM::EVENT_ANIM_END && target != nullptr)
    {
        sm->m_reviveTarget = ObjectHandle();
        target->RaiseStateEvent(SM::SM_REVIVED, nullptr);
    }
}

void CSReviving::OnBlur(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t)
{
    sm->m_reviveTarget = ObjectHandle();
    Block(c, false);
}

// ---- Revived ----

void CSRevived::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id, {{SM::EVENT_ANIM_END, SM::STATE_IDLE}});
}

void CSRevived::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t,
                        std::int32_t, void*)
{
    c->CancelSneaking();
    sm->m_stateFlags = FLAGS_REVIVAL;
    PlayPendingOr(c, sm, RowAnim(c, &Structs::CharAnim::Revived));
    Block(c, true);
}

void CSRevived::OnBlur(std::int32_t, Character* c, CharStateMachine*, std::int32_t)
{
    c->Revive(nullptr, true);
    Block(c, false);
    c->AddMultiplayerHighlight();
}
