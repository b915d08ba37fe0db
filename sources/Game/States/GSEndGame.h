#pragma once

#include "Core/StateMachine/StateBase.h"

#include <cstdint>

/// The game state that ends a finished game: leaves any online game, shows the about menu and,
/// once the player has closed it, returns to the main menu with the players removed.
class GSEndGame : public StateBase
{
public:
    /// Step 0.
    void Ctor(const StateMachine* machine) override;
    void Dtor(const StateMachine* machine) override;
    void Update(StateMachine* machine, double dtMs) override;
    void Draw(const StateMachine* machine) override;

    /// 0 leave and show the about menu, 1 wait for it to close, 2 switched to the main menu.
    std::int32_t m_step = 0;

    /// The one end-game state, never owned by the state machine.
    static GSEndGame s_inst;
};
