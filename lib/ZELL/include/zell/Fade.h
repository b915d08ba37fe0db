#pragma once

namespace zell
{

/// A linear fade from start to target over durationSec, advanced by the engine's update passes.
/// Not locked: the owner's guard covers it.
struct Fade
{
    float start = 0.0f;
    float target = 1.0f;
    float elapsedSec = 0.0f;
    float durationSec = 0.0f;
    bool done = false;

    /// The target once the fade has run its time, else the point reached along the line.
    [[nodiscard]] float Value() const
    {
        if (elapsedSec >= durationSec)
        {
            return target;
        }
        return durationSec > 0.0f ? start + elapsedSec * (target - start) / durationSec : start;
    }
    /// Starts again from the current value towards a new target.
    void Restart(float newTarget, float newDurationSec)
    {
        *this = Fade{Value(), newTarget, 0.0f, newDurationSec, false};
    }
    /// Adds dtSec while time remains; marks the fade done once it has none left.
    void Advance(float dtSec)
    {
        if (elapsedSec < durationSec)
        {
            elapsedSec += dtSec;
        }
        else
        {
            done = true;
        }
    }
    /// Seconds the fade still needs.
    [[nodiscard]] float RemainingSec() const { return durationSec - elapsedSec; }
};

}  // namespace zell
