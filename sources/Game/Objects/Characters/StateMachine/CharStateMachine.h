#pragma once

#include "Core/ObjectManager/ObjectHandle.h"

#include <cstdint>
#include <map>

class Character;
class CharState;
class GameObject;

/// A character's behaviour state machine: which of the 20 shared states the character is in,
/// the per-character transition tables with their guards, the requests that change the state and
/// the flags word that tells the other parts what the character may do now. Events reach it from
/// the AI dispatch and from the SM_ requests. Main thread only.
class CharStateMachine
{
public:
    // ---- State ids ----
    static constexpr std::int32_t STATE_LIMBUS = 0;
    static constexpr std::int32_t STATE_SPAWN = 1;
    static constexpr std::int32_t STATE_DESPAWN = 2;
    static constexpr std::int32_t STATE_IDLE = 3;
    static constexpr std::int32_t STATE_MOVE = 4;
    static constexpr std::int32_t STATE_ATTACK = 5;
    static constexpr std::int32_t STATE_SKILL = 6;
    static constexpr std::int32_t STATE_CAST = 7;
    static constexpr std::int32_t STATE_SCARED = 8;
    static constexpr std::int32_t STATE_STUNNED = 9;
    static constexpr std::int32_t STATE_KNOCKED_BACK = 10;
    static constexpr std::int32_t STATE_INJURED = 11;
    static constexpr std::int32_t STATE_DEAD = 12;
    static constexpr std::int32_t STATE_INTERACT = 13;
    static constexpr std::int32_t STATE_ANIM = 14;
    static constexpr std::int32_t STATE_REVIVING = 15;
    static constexpr std::int32_t STATE_REVIVED = 16;
    static constexpr std::int32_t STATE_PRESPAWN = 17;
    static constexpr std::int32_t STATE_LIFTING_IDLE = 18;
    static constexpr std::int32_t STATE_LIFTING_MOVE = 19;
    static constexpr std::int32_t STATE_COUNT = 20;

    // ---- Events the tables use ----
    static constexpr std::int32_t EVENT_HEADING = 0;
    static constexpr std::int32_t EVENT_STOP = 1;
    static constexpr std::int32_t EVENT_PUT_DOWN = 6;
    static constexpr std::int32_t EVENT_ENEMY_SPOTTED = 9;
    static constexpr std::int32_t EVENT_ATTACK_STEP = 26;
    static constexpr std::int32_t EVENT_ATTACK_SEQUENCE_END = 28;
    static constexpr std::int32_t EVENT_STATE_CHANGED = 29;
    static constexpr std::int32_t EVENT_SKILL_FOCUS = 30;
    static constexpr std::int32_t EVENT_SKILL_BLUR = 31;
    static constexpr std::int32_t EVENT_SPELL_FOCUS = 32;
    static constexpr std::int32_t EVENT_SPELL_BLUR = 33;
    static constexpr std::int32_t EVENT_ANIM_END = 34;
    static constexpr std::int32_t EVENT_ANIM_SECTION = 35;
    static constexpr std::int32_t EVENT_ANIM_TEMPLATE = 36;
    static constexpr std::int32_t EVENT_ANIM_SEQUENCE = 37;
    static constexpr std::int32_t EVENT_ANIM_STEP = 38;
    static constexpr std::int32_t EVENT_ANIM_STEP_END = 39;
    static constexpr std::int32_t EVENT_ANIM_NAMED = 40;
    static constexpr std::int32_t EVENT_ATTACK_DELAY_END = 42;
    static constexpr std::int32_t EVENT_STUN_END = 43;
    static constexpr std::int32_t EVENT_FEAR_END = 44;
    static constexpr std::int32_t EVENT_SPAWN_TIMER = 45;
    static constexpr std::int32_t EVENT_DEAD_TIMER = 46;
    static constexpr std::int32_t EVENT_RESPAWN_TIMER = 47;
    static constexpr std::int32_t EVENT_PIN_TIMER = 48;
    static constexpr std::int32_t EVENT_MOVEMENT_STOPPED = 63;
    static constexpr std::int32_t SM_MOVE = 50001;
    static constexpr std::int32_t SM_STOP = 50002;
    static constexpr std::int32_t SM_INTERACT = 50003;
    static constexpr std::int32_t SM_ATTACK = 50004;
    static constexpr std::int32_t SM_SKILL = 50005;
    static constexpr std::int32_t SM_CAST = 50006;
    static constexpr std::int32_t SM_REVIVE_OTHER = 50007;
    static constexpr std::int32_t SM_DEATH = 50008;
    static constexpr std::int32_t SM_REVIVED = 50009;
    static constexpr std::int32_t SM_HURT = 50010;
    static constexpr std::int32_t SM_KNOCK_BACK = 50011;
    static constexpr std::int32_t SM_STUN = 50012;
    static constexpr std::int32_t SM_FEAR = 50013;

    // ---- State flag bits ----
    static constexpr std::uint32_t FLAG_POSITION_FROM_VISUAL = 0x1;
    static constexpr std::uint32_t FLAG_POSITION_FROM_PHYSICS = 0x2;
    static constexpr std::uint32_t FLAG_ROTATION_FROM_VISUAL = 0x4;
    static constexpr std::uint32_t FLAG_ROTATION_FROM_PHYSICS = 0x8;
    static constexpr std::uint32_t FLAG_NO_VISUAL_ROTATION = 0x10;
    static constexpr std::uint32_t FLAG_NO_TURNING = 0x20;
    static constexpr std::uint32_t FLAG_NO_FLOOR_CHECK = 0x40;
    static constexpr std::uint32_t FLAG_FOLLOWS_PATH = 0x80;
    static constexpr std::uint32_t FLAG_THINKS = 0x100;
    static constexpr std::uint32_t FLAG_ANIMATES = 0x200;
    static constexpr std::uint32_t FLAG_FEAR_EFFECT = 0x400;
    static constexpr std::uint32_t FLAG_STUN_EFFECT = 0x800;
    static constexpr std::uint32_t FLAG_NO_TARGET_SEEKING = 0x1000;
    static constexpr std::uint32_t FLAG_INTERACTIVE = 0x2000;
    static constexpr std::uint32_t FLAG_SKILL_STOPS = 0x8000;
    static constexpr std::uint32_t FLAG_SKILL_INTERRUPTIBLE = 0x10000;

    // ---- Condition flag bits (outlive a state) ----
    static constexpr std::uint32_t COND_ATTACK_DELAY = 0x1;
    static constexpr std::uint32_t COND_STUN = 0x2;
    static constexpr std::uint32_t COND_FEAR = 0x4;
    static constexpr std::uint32_t COND_GREAT_KB_FILTER = 0x8;
    static constexpr std::uint32_t COND_GREAT_KB = 0x10;
    static constexpr std::uint32_t COND_UNINTERRUPTIBLE = 0x20;
    static constexpr std::uint32_t COND_DELAY_PIN = 0x100;

    /// Interaction kinds with a meaning of their own.
    static constexpr std::int32_t INTERACTION_CARRY = 4;
    static constexpr std::int32_t INTERACTION_HELD = 5;
    static constexpr std::int32_t INTERACTION_ATTACK_OBJECT = 8;
    static constexpr std::int32_t INTERACTION_REVIVE = 10;
    /// Milliseconds during which no second injured, dodging or blocking reaction starts.
    static constexpr float REACTION_COOLDOWN_MS = 3000.0f;
    /// The stun and fear requests repeated by Update keep the running timer.
    static constexpr std::uint32_t KEEP_TIMER_MS = 0xFFFFFFFFu;

    /// A transition guard: (event, data, current state, next state by reference) → allowed.
    using Guard = bool (Character::*)(int event, void* data, int currentState, int& nextState);
    /// One transition; the default record has no guard and no next state.
    struct Event
    {
        Guard guard = nullptr;
        std::int32_t next = -1;
    };
    /// A registered state with its transitions by event.
    struct StateInfo
    {
        std::int32_t id = -1;
        CharState* state = nullptr;
        std::map<std::int32_t, Event> events;
    };

    CharStateMachine() = default;
    virtual ~CharStateMachine() = default;
    CharStateMachine(const CharStateMachine&) = delete;
    CharStateMachine& operator=(const CharStateMachine&) = delete;

    /// Sets the owner (not owned); once, during its construction.
    void SetCharacter(Character* owner);
    /// Registers state id (0 to 19) once and lets it fill its transitions; other ids ignored.
    void RegisterState(std::int32_t id);
    /// Sets the transition of a registered state for event, replacing an earlier one.
    void SM_RegisterEvent(std::int32_t stateId, std::int32_t event, std::int32_t next, Guard guard);
    /// Delivers an event: condition marks, the state's OnEvent, then its transition.
    void RaiseStateEvent(std::int32_t event, void* data);
    /// Changes the state: blur, focus and the change report; an unregistered id leaves none.
    void _SetState(std::int32_t id, std::int32_t cause, void* data);
    /// The transition of stateId for event; null when the state or event is not registered.
    const Event* _GetEvent(std::int32_t stateId, std::int32_t event) const;
    /// The death rows (the great knock-back ones after a pushing blow), skip death animation,
    /// and a current limbus, pre-spawn or revived state dropped without its blur.
    void _PrepareDeath(bool skipAnimation);
    /// The registered state, or null.
    const StateInfo* _GetStateInfo(std::int32_t id) const;
    /// The machine's share of the character's frame: time, pending stun and fear, OnUpdate.
    void Update();

    // ---- Requests (force: change at once; otherwise through the transition table) ----

    void SM_SetIdleState(bool keepAnimation);
    void SM_SetPreSpawnState();
    void SM_SetLimbusState(bool respawn);
    void SM_SetAnimState(std::int32_t animation, bool endsState, bool holdsState);
    /// Delayed: after the "spawn_delay" timer (event 45); otherwise at once.
    void SM_SetSpawnState(bool delayed, bool unused);
    void SM_SetAttackState(void* data, bool force);
    void SM_SetSkillState(std::uint32_t slot, bool delayPin, void* data, bool force);
    void SM_SetCastState(std::uint32_t index, void* data, bool force);
    void SM_SetInteractState(std::int32_t type, bool lookAt, GameObject* object, bool force);
    void SM_SetDeadState(bool skipAnimation, void* data, bool force);
    void SM_SetInjureState(void* data, bool force);
    void SM_SetDodgingState(void* data, bool force);
    void SM_SetBlockingState(void* data, bool force);
    void SM_SetKnockBackState(bool great, void* data, bool force);
    void SM_SetStunState(std::uint32_t ms, bool showEffect, void* data, bool force);
    void SM_SetScareState(std::uint32_t ms, bool showEffect, void* data, bool force);
    /// Takes the character out of play into limbus without a death (no loot, experience or
    /// quest events) and without a respawn.
    void SM_Park() { SM_SetLimbusState(false); }

    // ---- Queries ----

    /// The current state's id, -1 without one.
    std::int32_t SM_GetState() const;
    bool SM_IsInLimbus() const { return SM_GetState() == STATE_LIMBUS; }
    bool SM_IsIdle(bool excludeLifting) const;
    bool SM_IsMoving(bool excludeLifting = false) const;
    bool SM_IsLifting() const;
    bool SM_IsAttacking() const { return SM_GetState() == STATE_ATTACK; }
    bool SM_IsUsingSkill() const { return SM_GetState() == STATE_SKILL; }
    bool SM_IsCasting() const { return SM_GetState() == STATE_CAST; }
    /// With pending, whether fear (stun) is pending; otherwise whether the state is scared
    /// (stunned).
    bool SM_IsScared(bool pending) const;
    bool SM_IsStunned(bool pending) const;
    bool SM_IsKnockedBack() const { return SM_GetState() == STATE_KNOCKED_BACK; }
    bool SM_IsDead() const { return SM_GetState() == STATE_DEAD; }
    bool SM_IsInteracting() const { return SM_GetState() == STATE_INTERACT; }
    bool SM_IsAwaitingToSpawn() const { return SM_GetState() == STATE_PRESPAWN; }
    bool SM_IsInPreSpawn() const { return SM_GetState() == STATE_PRESPAWN; }
    std::uint32_t SM_GetCurrentStateFlags() const { return m_stateFlags; }
    /// Milliseconds since the last change to a different state.
    std::int32_t SM_GetTimeInState() const { return m_timeInStateMs; }

    // ---- Fields (read and written by the shared states) ----

    std::map<std::int32_t, StateInfo> m_states;
    StateInfo* m_current = nullptr;
    std::uint32_t m_stateFlags = 0;
    /// Row of Arrays::AnimTable the next state to gain the focus plays, -1 for none.
    std::int32_t m_pendingAnim = -1;
    std::uint32_t m_conditionFlags = 0;
    /// The speed last given to the animator by the attack and move states.
    float m_animSpeed = 0.0f;
    bool m_respawnRequested = false;
    std::int32_t m_despawnAnim = 0;
    bool m_keepAnimation = false;
    bool m_skipDeathAnimation = false;
    /// The killing blow pushed the character: the death uses the great knock-back rows.
    bool m_knockBackVariant = false;
    /// 0 none, 1 walking, 2 running.
    std::int32_t m_moveMode = 0;
    bool m_animEndsState = false;
    bool m_animHoldsState = false;
    std::int32_t m_interactionType = 0;
    bool m_lookAtInteraction = false;
    /// The object of the interaction (the carried one while lifting).
    ObjectHandle m_interactionObject;
    std::uint32_t m_skill = 0;
    bool m_delayPinAfterSkill = false;
    /// The character the reviving state revives.
    ObjectHandle m_reviveTarget;
    std::int32_t m_timeInStateMs = 0;

protected:
    Character* GetOwner() const { return m_owner; }

private:
    /// A request: at once with force (cause event), else as the state event.
    void Request(std::int32_t state, std::int32_t event, void* data, bool force);
    /// Drops a current limbus, pre-spawn or revived state without its blur.
    void DropPassiveState();
    /// One of the three reaction requests; animation is the row field chosen.
    void Reaction(std::int32_t animation, bool mayBeNone, void* data, bool force);

    Character* m_owner = nullptr;
    /// State changes so far, to tell a refused request from an accepted one.
    std::uint32_t m_stateChanges = 0;
};
