#pragma once

#include "Game/Objects/Characters/StateMachine/CharStateMachine.h"

#include <cstdint>

class Character;

/// One behaviour state, shared by every character: it keeps no per-character data and works
/// only on the character and machine it is handed. The operations default to doing nothing.
/// Main thread only.
class CharState
{
public:
    explicit CharState(const char* name) : m_name(name) {}
    virtual ~CharState() = default;
    CharState(const CharState&) = delete;
    CharState& operator=(const CharState&) = delete;

    /// Once per character when the state is registered: fills the state's transitions.
    virtual void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) = 0;
    /// The state is entered; cause is the state event, -1 for a direct request.
    virtual void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                         std::int32_t cause, void* data);
    /// The state is left for next.
    virtual void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next);
    /// Once per machine update while current.
    virtual void OnUpdate(std::int32_t id, Character* c, CharStateMachine* sm);
    /// Every event that reaches the machine while current, before the transition table.
    virtual void OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                         void* data);
    /// The class name of the state ("CSLimbus" to "CSLiftingMove").
    const char* GetName() const { return m_name; }

private:
    const char* m_name;
};

/// One entry of the state list: a state id and the factory of its shared instance.
struct CharStateEntry
{
    std::int32_t id;
    CharState* (*factory)();
};

/// The 20 states in id order.
extern const CharStateEntry g_stateList[CharStateMachine::STATE_COUNT];
