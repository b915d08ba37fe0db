#pragma once

#include <cstdint>

/// A character's state machine. Until characters arrive it holds only the state id and the
/// state classes the object model asks about.
class CharStateMachine
{
public:
    /// State ids compared by the target filters.
    static constexpr std::int32_t STATE_REVIVING = 15;
    static constexpr std::int32_t STATE_REVIVED = 16;

    /// Dead and waiting to respawn.
    bool SM_IsInLimbus() const { return m_inLimbus; }
    bool SM_IsKnockedBack() const { return m_knockedBack; }
    bool SM_IsAttacking() const { return m_attacking; }
    /// In one of the move states.
    bool SM_IsMoving() const { return m_moving; }
    std::int32_t SM_GetState() const { return m_state; }

    std::int32_t m_state = 0;
    bool m_inLimbus = false;
    bool m_knockedBack = false;
    bool m_attacking = false;
    bool m_moving = false;
};
