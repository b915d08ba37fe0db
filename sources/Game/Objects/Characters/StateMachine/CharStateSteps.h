#pragma once

#include "Game/Objects/Characters/StateMachine/CharStateMachine.h"

#include <cstdint>
#include <initializer_list>

class Character;

/// The steps several states share. Main thread only.
namespace CharStateSteps
{

/// One row of a state's transition table.
struct Transition
{
    std::int32_t event;
    std::int32_t next;
    CharStateMachine::Guard guard = nullptr;
};

/// Registers the transitions of state id.
void Register(CharStateMachine* sm, std::int32_t id, std::initializer_list<Transition> rows);
/// Plays the pending animation and clears it (-1 plays nothing).
void PlayPending(Character* c, CharStateMachine* sm);
/// Pins or unpins the body, when there is one.
void Pin(Character* c);
void Unpin(Character* c);
/// Sets or clears the blocked flag of the character's controller, when there is one.
void Block(Character* c, bool blocked);
/// Hands speed to the animator when it differs from the last one given.
void FollowSpeed(Character* c, CharStateMachine* sm, float speed);
/// base for the character's weapon stance; -1 stays -1.
std::int32_t Stance(const Character* c, std::int32_t base);
/// Unless next is the interact or a lifting state, drops the liftable object this character
/// carries and forgets the interaction object.
void DropCarried(Character* c, CharStateMachine* sm, std::int32_t next);
/// Whether event is the named clip event name (data: the name).
bool IsNamedEvent(std::int32_t event, void* data, const char* name);
/// Makes the AI forget its target.
void DropTarget(Character* c);

}  // namespace CharStateSteps
