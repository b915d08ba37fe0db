#pragma once

#include "Core/StateMachine/StateBase.h"

/// The developer console's state: pushed, it opens the console; popped, it closes it. While on
/// top the game beneath is drawn but not updated. Main thread only.
class GSConsole : public StateBase
{
public:
    /// Queues a pop of the console state when it is on top, else a push of it (not owned);
    /// both take effect at the state machine's next update.
    static void Toggle();

    /// Opens the application's console when it is closed.
    void Ctor(const StateMachine* machine) override;
    /// Closes the application's console when it is open.
    void Dtor(const StateMachine* machine) override;
    void Update(StateMachine* machine, double dtMs) override;
    /// The state beneath draws its scene.
    void Draw(const StateMachine* machine) override;
    /// Draws the GUI again, over the frame's first GUI drawing.
    void Draw2D(const StateMachine* machine) override;

    static GSConsole s_inst;
};
