#include "Data/PyData/PyDataTables.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/StateMachine/CharStateSteps.h"
#include "Game/Objects/Characters/StateMachine/CharStates.h"
#include "Game/Objects/Complex/LiftableObject.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"

// The action states: attacking, using a skill, casting, interacting with an object and playing
// a scripted animation.

using SM = CharStateMachine;
using namespace CharStateSteps;

namespace
{

constexpr std::uint32_t FLAGS_ATTACK = 0x2341;
constexpr std::uint32_t FLAGS_SKILL = 0x6341;
constexpr std::uint32_t FLAGS_CAST = 0x6301;
constexpr std::uint32_t FLAGS_INTERACT = 0x63C1;
constexpr std::uint32_t FLAGS_ANIM_HOLDS = 0x2240;
constexpr std::uint32_t FLAGS_ANIM = 0x2340;
/// Milliseconds after a skill before the body is pinned, when the skill asks for the delay.
constexpr std::uint32_t SKILL_PIN_DELAY_MS = 10;

/// A monster that is neither a mini-boss nor a boss: hits may break its skills.
bool IsOrdinaryMonster(const Character* c)
{
    return c->IsMonster() && !c->IsMiniBoss() && !c->IsBoss();
}

/// The reactions that break an action, each through the interruption guard.
void RegisterInterruptions(CharStateMachine* sm, std::int32_t id)
{
    Register(sm, id,
             {{SM::SM_KNOCK_BACK, SM::STATE_KNOCKED_BACK, &Character::CSM_Interrupted},
              {SM::SM_STUN, SM::STATE_STUNNED, &Character::CSM_Interrupted},
              {SM::SM_FEAR, SM::STATE_SCARED, &Character::CSM_Interrupted}});
}

}  // namespace

// ---- Attack ----

void CSAttack::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id,
             {{SM::EVENT_ANIM_END, SM::STATE_IDLE},
              {SM::SM_MOVE, SM::STATE_MOVE, &Character::CSM_StoppedAttacking},
              {SM::SM_SKILL, SM::STATE_SKILL},
              {SM::SM_CAST, SM::STATE_CAST},
              {SM::SM_REVIVE_OTHER, SM::STATE_REVIVING},
              {SM::SM_DEATH, SM::STATE_DEAD},
              {SM::SM_HURT, SM::STATE_INJURED, &Character::CSM_Injured}});
    RegisterInterruptions(sm, id);
}

void CSAttack::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t previous,
                       std::int32_t, void*)
{
    c->CancelSneaking();
    sm->m_stateFlags = FLAGS_ATTACK;
    if (c->GetAttackDelay() != 0)
    {
        sm->m_conditionFlags |= SM::COND_ATTACK_DELAY;
    }
    if (const Structs::CharAnim* row = c->GetCharAnimTable())
    {
        // The attack while moving leaves the body free; the standing attack pins it.
        const bool moving = c->IsPlayer() ? previous == SM::STATE_MOVE : row->AttackStatic == -1;
        c->ANIM_Set(Stance(c, moving ? row->Attack : row->AttackStatic));
        if (moving)
        {
            Unpin(c);
        }
        else
        {
            Pin(c);
        }
    }
    sm->m_animSpeed = c->PROPS_GetAttackSpeed();
    c->ANIM_SetSpeed(sm->m_animSpeed);
}

void CSAttack::OnUpdate(std::int32_t, Character* c, CharStateMachine* sm)
{
    if (GameObject* target = c->AI_GetTarget())
    {
        c->LookAt(target);
    }
    FollowSpeed(c, sm, c->PROPS_GetAttackSpeed());
}

void CSAttack::OnEvent(std::int32_t, Character* c, CharStateMachine*, std::int32_t event, void*)
{
    if (event == SM::EVENT_ATTACK_STEP)
    {
        if (GameObject* target = c->AI_GetTarget())
        {
            c->LookAt(target->GetTargetPosition());
        }
        return;
    }
    const Structs::CharAnim* row = c->GetCharAnimTable();
    if (event != SM::EVENT_ATTACK_SEQUENCE_END || !c->IsPlayer() || row == nullptr)
    {
        return;
    }
    // The attack goes on at the same step in the moving or the standing form.
    const std::int32_t moving = Stance(c, row->Attack);
    const std::int32_t standing = Stance(c, row->AttackStatic);
    if (c->IsHeadingValid())
    {
        c->ANIM_Swap(moving, standing);
        Unpin(c);
    }
    else
    {
        c->ANIM_Swap(standing, moving);
        Pin(c);
    }
}

void CSAttack::OnBlur(std::int32_t, Character* c, CharStateMachine*, std::int32_t)
{
    const std::int32_t delayMs = c->GetAttackDelay();
    if (delayMs != 0)
    {
        (void)c->TMR_Start(static_cast<std::uint32_t>(delayMs), 0, SM::EVENT_ATTACK_DELAY_END,
                           nullptr);
    }
    Pin(c);
}

// ---- Skill ----

void CSSkill::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id,
             {{SM::EVENT_ANIM_END, SM::STATE_IDLE},
              {SM::SM_MOVE, SM::STATE_MOVE, &Character::CSM_StopSkill},
              {SM::SM_ATTACK, SM::STATE_ATTACK, &Character::CSM_StopSkill},
              {SM::SM_SKILL, SM::STATE_SKILL, &Character::CSM_StopSkill},
              {SM::SM_DEATH, SM::STATE_DEAD},
              {SM::SM_HURT, SM::STATE_INJURED, &Character::CSM_Interrupted}});
    RegisterInterruptions(sm, id);
}

void CSSkill::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t, std::int32_t,
                      void*)
{
    c->CancelSneaking();
    sm->m_stateFlags = FLAGS_SKILL;
    sm->m_conditionFlags &= ~SM::COND_DELAY_PIN;
    c->RaiseEvent(SM::EVENT_SKILL_FOCUS, nullptr);
    PlayPending(c, sm);
    c->ANIM_SetSpeed(1.0f);
    c->m_targetSeeking = false;
    if (sm->m_delayPinAfterSkill)
    {
        sm->m_conditionFlags |= SM::COND_DELAY_PIN;
    }
    Unpin(c);
    if (IsOrdinaryMonster(c))
    {
        sm->m_stateFlags |= SM::FLAG_SKILL_INTERRUPTIBLE;
    }
}

void CSSkill::OnEvent(std::int32_t, Character*, CharStateMachine* sm, std::int32_t event,
                      void* data)
{
    if (IsNamedEvent(event, data, "is_stoppable"))
    {
        sm->m_stateFlags |= SM::FLAG_SKILL_STOPS;
    }
}

void CSSkill::OnBlur(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t)
{
    c->AI_SyncLastTarget();
    c->Stop();
    c->RaiseEvent(SM::EVENT_SKILL_BLUR, nullptr);
    if ((sm->m_conditionFlags & SM::COND_DELAY_PIN) != 0)
    {
        (void)c->TMR_Start(SKILL_PIN_DELAY_MS, 0, SM::EVENT_PIN_TIMER, nullptr);
    }
    else
    {
        Pin(c);
    }
    if (IsOrdinaryMonster(c))
    {
        sm->m_stateFlags &= ~SM::FLAG_SKILL_INTERRUPTIBLE;
    }
}

// ---- Cast ----

void CSCast::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id, {{SM::EVENT_ANIM_END, SM::STATE_IDLE}, {SM::SM_DEATH, SM::STATE_DEAD}});
}

void CSCast::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t, std::int32_t,
                     void*)
{
    c->CancelSneaking();
    sm->m_stateFlags = FLAGS_CAST;
    c->RaiseEvent(SM::EVENT_SPELL_FOCUS, nullptr);
    PlayPending(c, sm);
    c->ANIM_SetSpeed(1.0f);
    c->m_targetSeeking = false;
}

void CSCast::OnBlur(std::int32_t, Character* c, CharStateMachine*, std::int32_t)
{
    c->RaiseEvent(SM::EVENT_SPELL_BLUR, nullptr);
}

// ---- Interact ----

void CSInteract::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id,
             {{SM::EVENT_ANIM_END, SM::STATE_IDLE, &Character::CSM_AfterInteraction},
              {SM::SM_MOVE, SM::STATE_MOVE, &Character::CSM_CanStopInteraction},
              {SM::SM_STOP, SM::STATE_IDLE, &Character::CSM_CanStopInteraction},
              {SM::SM_SKILL, SM::STATE_SKILL, &Character::CSM_CanStopInteraction},
              {SM::SM_REVIVE_OTHER, SM::STATE_REVIVING, &Character::CSM_CanStopInteraction},
              {SM::SM_DEATH, SM::STATE_DEAD},
              {SM::SM_HURT, SM::STATE_INJURED},
              {SM::SM_KNOCK_BACK, SM::STATE_KNOCKED_BACK},
              {SM::SM_STUN, SM::STATE_STUNNED},
              {SM::SM_FEAR, SM::STATE_SCARED}});
}

void CSInteract::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t,
                         std::int32_t, void* data)
{
    c->CancelSneaking();
    if (c->IsMonster())
    {
        sm->m_keepAnimation = false;
        sm->_SetState(SM::STATE_IDLE, -1, nullptr);
        return;
    }
    sm->m_stateFlags = FLAGS_INTERACT;
    PlayPending(c, sm);
    v2Controller* controller = c->GetController();
    if (!c->IsCharSitting() && sm->m_lookAtInteraction && controller != nullptr)
    {
        controller->Cmd_LookAt(static_cast<GameObject*>(data));
    }
}

void CSInteract::OnEvent(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t event,
                         void* data)
{
    GameObject* object = sm->m_interactionObject;
    if (object == nullptr)
    {
        return;
    }
    const bool liftable = object->GetType() == ObjectBase::GO_LIFTABLE_OBJECT;
    if (IsNamedEvent(event, data, "release"))
    {
        if (liftable)
        {
            static_cast<LiftableObject*>(object)->Release();
        }
        sm->m_interactionObject = ObjectHandle();
    }
    else if (IsNamedEvent(event, data, "pick_up") && liftable &&
             !static_cast<LiftableObject*>(object)->PickUp(c))
    {
        // The end of the animation then leads back to standing, not to carrying.
        sm->m_interactionType = -1;
    }
}

void CSInteract::OnBlur(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t next)
{
    if (c->IsNPC() && !c->IsCharSitting())
    {
        c->SetRotation(c->m_initialRotation);
    }
    if (sm->m_interactionType == SM::INTERACTION_CARRY ||
        sm->m_interactionType == SM::INTERACTION_HELD)
    {
        DropCarried(c, sm, next);
    }
}

// ---- Scripted animation ----

void CSAnim::OnInit(std::int32_t id, Character*, CharStateMachine* sm)
{
    Register(sm, id, {{SM::SM_MOVE, SM::STATE_MOVE}, {SM::SM_SKILL, SM::STATE_SKILL}});
}

void CSAnim::OnFocus(std::int32_t, Character* c, CharStateMachine* sm, std::int32_t, std::int32_t,
                     void*)
{
    sm->m_stateFlags = sm->m_animHoldsState ? FLAGS_ANIM_HOLDS : FLAGS_ANIM;
    PlayPending(c, sm);
}

void CSAnim::OnEvent(std::int32_t, Character*, CharStateMachine* sm, std::int32_t event, void*)
{
    if (event == SM::EVENT_ANIM_END && sm->m_animEndsState)
    {
        sm->m_keepAnimation = false;
        sm->_SetState(SM::STATE_IDLE, -1, nullptr);
    }
}

void CSAnim::OnUpdate(std::int32_t, Character* c, CharStateMachine* sm)
{
    if (!c->m_isScripted && sm->m_animHoldsState)
    {
        sm->m_keepAnimation = false;
        sm->_SetState(SM::STATE_IDLE, -1, nullptr);
    }
}
