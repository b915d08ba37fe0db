#pragma once

#include "Core/StateMachine/StateBase.h"

/// The start-up state: brings the game up over the first frames, one step per frame, and
/// draws and presents those frames itself.
class GSInit : public StateBase
{
public:
    void Ctor(const StateMachine* machine) override;
    void Dtor(const StateMachine* machine) override;
    void Update(StateMachine* machine, double dtMs) override;
    void Draw(const StateMachine* machine) override;

    /// The one start-up state, never owned by the state machine.
    static GSInit s_inst;
};
