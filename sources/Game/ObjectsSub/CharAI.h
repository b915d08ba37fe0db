#pragma once

/// A character's AI.
class CharAI
{
public:
    /// Gives the AI scheduler its per-frame step budget; once a frame before the states update.
    static void StepResetAvailableStep() {}
};
