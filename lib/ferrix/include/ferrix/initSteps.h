#pragma once

namespace ferrix
{

/// An engine start (true) or end (false) step, registered from a static initialiser.
using InitStep = void (*)(bool start);

/// Appends a step; returns the new number of steps.
int registerInitStep(InitStep step);

/// Starts the engine on the first call (every step with true, in registration order); nested
/// calls only count. Returns true when this call started the engine.
bool init();

/// Ends the engine on the call that balances the first init (every step with false, in reverse
/// order). Returns true when this call ended the engine.
bool exit();

}  // namespace ferrix
