#include "Game/Objects/Characters/StateMachine/CharStateMachine.h"

#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/StateMachine/CharState.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Utils/Assert.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include <algorithm>
#include <cstdint>

// The machine itself: registration, event delivery, state changes, the requests and the frame.
// The states are shared objects; everything that belongs to one character lives here.

void CharStateMachine::SetCharacter(Character* owner)
{
    ASSERT(owner != nullptr && "c");
    m_owner = owner;
}

// ---- Tables ----

void CharStateMachine::RegisterState(std::int32_t id)
{
    if (id < 0 || id >= STATE_COUNT || m_states.contains(id))
    {
        return;
    }
    for (const CharStateEntry& entry : g_stateList)
    {
        if (entry.id == id)
        {
            StateInfo& info = m_states[id];
            info.id = id;
            info.state = entry.factory();
            info.state->OnInit(id, m_owner, this);
            return;
        }
    }
}

void CharStateMachine::SM_RegisterEvent(std::int32_t stateId, std::int32_t event, std::int32_t next,
                                        Guard guard)
{
    const auto state = m_states.find(stateId);
    if (state != m_states.end())
    {
        state->second.events[event] = Event{guard, next};
    }
}

const CharStateMachine::StateInfo* CharStateMachine::_GetStateInfo(std::int32_t id) const
{
    const auto state = m_states.find(id);
    return state != m_states.end() ? &state->second : nullptr;
}

const CharStateMachine::Event* CharStateMachine::_GetEvent(std::int32_t stateId,
                                                           std::int32_t event) const
{
    const StateInfo* state = _GetStateInfo(stateId);
    if (state == nullptr)
    {
        return nullptr;
    }
    const auto transition = state->events.find(event);
    return transition != state->events.end() ? &transition->second : nullptr;
}

// ---- Events and changes ----

void CharStateMachine::RaiseStateEvent(std::int32_t event, void* data)
{
    switch (event)
    {
        case EVENT_ATTACK_DELAY_END:
            m_conditionFlags &= ~COND_ATTACK_DELAY;
            break;
        case EVENT_STUN_END:
            m_conditionFlags &= ~COND_STUN;
            break;
        case EVENT_FEAR_END:
            m_conditionFlags &= ~COND_FEAR;
            break;
        case EVENT_PIN_TIMER:
        {
            const std::int32_t state = SM_GetState();
            PhysicalObject* body = m_owner->GetPhysicalObject();
            if ((state == STATE_IDLE || state == STATE_INTERACT || state == STATE_LIFTING_IDLE) &&
                body != nullptr)
            {
                body->pin();
            }
            break;
        }
        default:
            break;
    }
    if (m_current == nullptr)
    {
        return;
    }
    m_current->state->OnEvent(m_current->id, m_owner, this, event, data);
    // OnEvent may have changed the state: the table of the state current now decides.
    if (m_current == nullptr)
    {
        return;
    }
    const Event* transition = _GetEvent(m_current->id, event);
    if (transition == nullptr)
    {
        return;
    }
    std::int32_t next = transition->next;
    if (transition->guard == nullptr ||
        (m_owner->*(transition->guard))(event, data, m_current->id, next))
    {
        _SetState(next, event, data);
    }
}

void CharStateMachine::_SetState(std::int32_t id, std::int32_t cause, void* data)
{
    const std::int32_t previous = SM_GetState();
    ++m_stateChanges;
    if (m_current != nullptr)
    {
        m_current->state->OnBlur(previous, m_owner, this, id);
    }
    const auto state = m_states.find(id);
    if (state == m_states.end())
    {
        m_current = nullptr;
    }
    else
    {
        m_current = &state->second;
        if (id != previous)
        {
            m_timeInStateMs = 0;
        }
        m_current->state->OnFocus(id, m_owner, this, previous, cause, data);
    }
    m_owner->RaiseEvent(EVENT_STATE_CHANGED, reinterpret_cast<void*>(std::intptr_t{previous}));
}

void CharStateMachine::Update()
{
    const ProfilingScope scope("CharStateMachine::Update");
    m_timeInStateMs += static_cast<std::int32_t>(Singleton<Application>::s_inst.GetDt());
    if ((m_conditionFlags & COND_STUN) != 0 && SM_GetState() != STATE_STUNNED)
    {
        SM_SetStunState(KEEP_TIMER_MS, (m_stateFlags & FLAG_STUN_EFFECT) != 0, nullptr, false);
    }
    if ((m_conditionFlags & COND_FEAR) != 0 && SM_GetState() != STATE_SCARED)
    {
        SM_SetScareState(KEEP_TIMER_MS, (m_stateFlags & FLAG_FEAR_EFFECT) != 0, nullptr, false);
    }
    if (m_current != nullptr)
    {
        m_current->state->OnUpdate(m_current->id, m_owner, this);
    }
}

// ---- Requests ----

void CharStateMachine::Request(std::int32_t state, std::int32_t event, void* data, bool force)
{
    if (force)
    {
        _SetState(state, event, data);
        return;
    }
    const std::uint32_t changes = m_stateChanges;
    RaiseStateEvent(event, data);
    if (m_stateChanges == changes)
    {
        // Refused: its animation is not left for whichever state gains the focus next.
        m_pendingAnim = -1;
    }
}

void CharStateMachine::DropPassiveState()
{
    const std::int32_t state = SM_GetState();
    if (state == STATE_LIMBUS || state == STATE_PRESPAWN || state == STATE_REVIVED)
    {
        m_current = nullptr;
    }
}

void CharStateMachine::SM_SetIdleState(bool keepAnimation)
{
    m_keepAnimation = keepAnimation;
    _SetState(STATE_IDLE, -1, nullptr);
}

void CharStateMachine::SM_SetPreSpawnState()
{
    _SetState(STATE_PRESPAWN, -1, nullptr);
}

void CharStateMachine::SM_SetLimbusState(bool respawn)
{
    m_respawnRequested = respawn;
    DropPassiveState();
    _SetState(STATE_LIMBUS, -1, nullptr);
}

void CharStateMachine::SM_SetAnimState(std::int32_t animation, bool endsState, bool holdsState)
{
    m_pendingAnim = animation;
    m_animEndsState = endsState;
    m_animHoldsState = holdsState;
    _SetState(STATE_ANIM, -1, nullptr);
}

void CharStateMachine::SM_SetSpawnState(bool delayed, bool unused)
{
    (void)unused;
    if (!delayed)
    {
        _SetState(STATE_SPAWN, -1, nullptr);
        return;
    }
    int& minimum = m_owner->m_spawnDelay.x;
    int& maximum = m_owner->m_spawnDelay.y;
    minimum = std::max(minimum, 0);
    maximum = std::max(maximum, minimum);
    std::uint32_t delayMs = static_cast<std::uint32_t>(minimum);
    if (minimum != maximum)
    {
        const auto span = static_cast<std::uint32_t>(maximum - minimum);
        delayMs += Random::Draw(false) % span;
    }
    else if (minimum == 0)
    {
        _SetState(STATE_SPAWN, -1, nullptr);
        return;
    }
    (void)m_owner->TMR_Start(delayMs, 0, EVENT_SPAWN_TIMER, nullptr);
}

void CharStateMachine::SM_SetAttackState(void* data, bool force)
{
    Request(STATE_ATTACK, SM_ATTACK, data, force);
}

void CharStateMachine::SM_SetSkillState(std::uint32_t slot, bool delayPin, void* data, bool force)
{
    m_skill = slot;
    m_delayPinAfterSkill = delayPin;
    m_pendingAnim = m_owner->GetCharSkillAnimation(slot);
    Request(STATE_SKILL, SM_SKILL, data, force);
}

void CharStateMachine::SM_SetCastState(std::uint32_t index, void* data, bool force)
{
    const Structs::CharAnim* row = m_owner->GetCharAnimTable();
    if (row == nullptr || index >= row->SpellsSize)
    {
        return;
    }
    m_pendingAnim = static_cast<std::int32_t>(row->Spells[index]);
    Request(STATE_CAST, SM_CAST, data, force);
}

void CharStateMachine::SM_SetInteractState(std::int32_t type, bool lookAt, GameObject* object,
                                           bool force)
{
    const Structs::CharAnim* row = m_owner->GetCharAnimTable();
    if (row == nullptr)
    {
        return;
    }
    std::int32_t state = STATE_INTERACT;
    std::int32_t event = SM_INTERACT;
    if (type == INTERACTION_ATTACK_OBJECT)
    {
        state = STATE_ATTACK;
        event = SM_ATTACK;
    }
    else if (type == INTERACTION_REVIVE)
    {
        state = STATE_REVIVING;
        event = SM_REVIVE_OTHER;
    }
    else if (type >= 0 && static_cast<std::uint32_t>(type) < row->InteractSize)
    {
        m_pendingAnim = static_cast<std::int32_t>(row->Interact[type]);
    }
    else
    {
        return;
    }
    m_interactionType = type;
    m_lookAtInteraction = lookAt;
    m_interactionObject = object != nullptr ? object->GetHandle() : ObjectHandle();
    Request(state, event, object, force);
}

void CharStateMachine::_PrepareDeath(bool skipAnimation)
{
    if (const Structs::CharAnim* row = m_owner->GetCharAnimTable())
    {
        m_pendingAnim = m_knockBackVariant ? row->DeadlyGreatKB : row->Died;
        m_despawnAnim = m_knockBackVariant ? row->DespawnGreatKB : row->Despawn;
    }
    m_knockBackVariant = false;
    m_skipDeathAnimation = skipAnimation;
    DropPassiveState();
}

void CharStateMachine::SM_SetDeadState(bool skipAnimation, void* data, bool force)
{
    _PrepareDeath(skipAnimation);
    Request(STATE_DEAD, SM_DEATH, data, force);
}

void CharStateMachine::Reaction(std::int32_t animation, bool mayBeNone, void* data, bool force)
{
    if (m_owner->m_reactionCooldown > 0.0f)
    {
        return;
    }
    m_owner->m_reactionCooldown = REACTION_COOLDOWN_MS;
    m_pendingAnim = animation;
    if (mayBeNone && animation == -1)
    {
        return;
    }
    Request(STATE_INJURED, SM_HURT, data, force);
}

void CharStateMachine::SM_SetInjureState(void* data, bool force)
{
    if (const Structs::CharAnim* row = m_owner->GetCharAnimTable())
    {
        Reaction(row->Injured, false, data, force);
    }
}

void CharStateMachine::SM_SetDodgingState(void* data, bool force)
{
    if (const Structs::CharAnim* row = m_owner->GetCharAnimTable())
    {
        Reaction(row->Dodging, true, data, force);
    }
}

void CharStateMachine::SM_SetBlockingState(void* data, bool force)
{
    if (const Structs::CharAnim* row = m_owner->GetCharAnimTable())
    {
        Reaction(row->Blocking, true, data, force);
    }
}

void CharStateMachine::SM_SetKnockBackState(bool great, void* data, bool force)
{
    const Structs::CharAnim* row = m_owner->GetCharAnimTable();
    if (row == nullptr || m_owner->IsBoss())
    {
        return;
    }
    if (great)
    {
        m_pendingAnim = row->GreatKnockedBack;
        m_conditionFlags = COND_GREAT_KB_FILTER | COND_GREAT_KB;
    }
    else
    {
        m_pendingAnim = row->KnockedBack;
        m_conditionFlags &= ~(COND_GREAT_KB_FILTER | COND_GREAT_KB);
    }
    Request(STATE_KNOCKED_BACK, SM_KNOCK_BACK, data, force);
}

void CharStateMachine::SM_SetStunState(std::uint32_t ms, bool showEffect, void* data, bool force)
{
    const Structs::CharAnim* row = m_owner->GetCharAnimTable();
    if (row == nullptr || m_owner->IsBoss())
    {
        return;
    }
    if ((m_conditionFlags & COND_STUN) == 0)
    {
        (void)m_owner->TMR_Start(ms, 0, EVENT_STUN_END, nullptr);
        m_conditionFlags |= COND_STUN;
    }
    m_pendingAnim = row->Stunned;
    Request(STATE_STUNNED, SM_STUN, data, force);
    if (showEffect)
    {
        m_stateFlags |= FLAG_STUN_EFFECT;
    }
}

void CharStateMachine::SM_SetScareState(std::uint32_t ms, bool showEffect, void* data, bool force)
{
    const Structs::CharAnim* row = m_owner->GetCharAnimTable();
    if (row == nullptr || m_owner->IsBoss())
    {
        return;
    }
    if ((m_conditionFlags & COND_FEAR) == 0)
    {
        (void)m_owner->TMR_Start(ms, 0, EVENT_FEAR_END, nullptr);
        m_conditionFlags |= COND_FEAR;
    }
    m_pendingAnim = row->Scared;
    Request(STATE_SCARED, SM_FEAR, data, force);
    if (showEffect)
    {
        m_stateFlags |= FLAG_FEAR_EFFECT;
    }
}

// ---- Queries ----

std::int32_t CharStateMachine::SM_GetState() const
{
    return m_current != nullptr ? m_current->id : -1;
}

bool CharStateMachine::SM_IsIdle(bool excludeLifting) const
{
    const std::int32_t state = SM_GetState();
    return state == STATE_IDLE || state == STATE_INTERACT ||
           (!excludeLifting && state == STATE_LIFTING_IDLE);
}

bool CharStateMachine::SM_IsMoving(bool excludeLifting) const
{
    const std::int32_t state = SM_GetState();
    return state == STATE_MOVE || (!excludeLifting && state == STATE_LIFTING_MOVE);
}

bool CharStateMachine::SM_IsLifting() const
{
    const std::int32_t state = SM_GetState();
    return state == STATE_LIFTING_IDLE || state == STATE_LIFTING_MOVE;
}

bool CharStateMachine::SM_IsScared(bool pending) const
{
    return pending ? (m_conditionFlags & COND_FEAR) != 0 : SM_GetState() == STATE_SCARED;
}

bool CharStateMachine::SM_IsStunned(bool pending) const
{
    return pending ? (m_conditionFlags & COND_STUN) != 0 : SM_GetState() == STATE_STUNNED;
}
