#pragma once

#include <cstdint>

class Character;

/// A character's state machine. Until the behaviour states arrive it holds the state id, the
/// current state's flags, the time spent in the state and the state classes the object model
/// asks about. Main thread only.
class CharStateMachine
{
public:
    /// State ids.
    static constexpr std::int32_t STATE_LIMBUS = 0;
    static constexpr std::int32_t STATE_DESPAWN = 2;
    static constexpr std::int32_t STATE_IDLE = 3;
    static constexpr std::int32_t STATE_ATTACK = 5;
    static constexpr std::int32_t STATE_SKILL = 6;
    static constexpr std::int32_t STATE_KNOCKED_BACK = 10;
    static constexpr std::int32_t STATE_DEAD = 12;
    static constexpr std::int32_t STATE_REVIVING = 15;
    static constexpr std::int32_t STATE_REVIVED = 16;
    static constexpr std::int32_t STATE_PRESPAWN = 17;
    static constexpr std::int32_t STATE_LIFTING_IDLE = 18;
    /// Interaction kinds: carrying an object, and the other kind that cannot be broken off.
    static constexpr std::int32_t INTERACTION_CARRY = 4;
    static constexpr std::int32_t INTERACTION_HELD = 5;
    /// State flag bits the character reads.
    static constexpr std::uint32_t FLAG_POSITION_FROM_VISUAL = 1u << 0;
    static constexpr std::uint32_t FLAG_POSITION_FROM_PHYSICS = 1u << 1;
    static constexpr std::uint32_t FLAG_ROTATION_FROM_VISUAL = 1u << 2;
    static constexpr std::uint32_t FLAG_ROTATION_FROM_PHYSICS = 1u << 3;
    static constexpr std::uint32_t FLAG_NO_VISUAL_ROTATION = 1u << 4;
    static constexpr std::uint32_t FLAG_NO_TURNING = 1u << 5;
    static constexpr std::uint32_t FLAG_FOLLOWS_PATH = 1u << 7;
    static constexpr std::uint32_t FLAG_SKILL_STOPS = 1u << 15;
    static constexpr std::uint32_t FLAG_SKILL_INTERRUPTIBLE = 1u << 16;

    CharStateMachine() = default;
    virtual ~CharStateMachine() = default;
    CharStateMachine(const CharStateMachine&) = delete;
    CharStateMachine& operator=(const CharStateMachine&) = delete;

    /// Sets the character whose states run (not owned); once, during its construction.
    void SetCharacter(Character* owner) { m_owner = owner; }
    /// The state machine's share of the character's frame: counts the time in the state.
    void Update();

    /// Dead and waiting to respawn.
    bool SM_IsInLimbus() const { return m_inLimbus; }
    bool SM_IsKnockedBack() const { return m_knockedBack; }
    bool SM_IsAttacking() const { return m_attacking; }
    /// In one of the move states.
    bool SM_IsMoving() const { return m_moving; }
    std::int32_t SM_GetState() const { return m_state; }
    std::uint32_t SM_GetCurrentStateFlags() const { return m_stateFlags; }
    /// Milliseconds spent in the current state.
    std::uint32_t SM_GetTimeInState() const { return m_timeInStateMs; }
    /// Puts the character in limbus without a death: it waits there as a dead one would, but
    /// nothing of a death (loot, experience, quest events) happens.
    void SM_Park()
    {
        m_state = STATE_LIMBUS;
        m_inLimbus = true;
        m_timeInStateMs = 0;
    }

    std::int32_t m_state = STATE_LIMBUS;
    /// Until the states arrive every character follows its path and its body.
    std::uint32_t m_stateFlags = FLAG_POSITION_FROM_PHYSICS | FLAG_FOLLOWS_PATH;
    bool m_inLimbus = false;
    bool m_knockedBack = false;
    bool m_attacking = false;
    bool m_moving = false;
    /// The attack delay runs: no new attack starts.
    bool m_attackDelayRunning = false;
    /// The current knock-back cannot be interrupted.
    bool m_knockBackUninterruptible = false;
    /// The kind of the current interaction, -1 for none.
    std::int32_t m_interactionKind = -1;

private:
    Character* m_owner = nullptr;
    std::uint32_t m_timeInStateMs = 0;
};
