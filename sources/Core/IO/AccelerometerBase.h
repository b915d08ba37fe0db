#pragma once

/// Tilt input.
class AccelerometerBase
{
public:
    virtual ~AccelerometerBase() = default;

    /// Per-frame update; dtMs the frame time.
    virtual void update(unsigned dtMs) { (void)dtMs; }
};
