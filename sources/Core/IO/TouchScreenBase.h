#pragma once

/// Touch input: platform callbacks queue touches, ProcessEvents raises them once a frame.
class TouchScreenBase
{
public:
    virtual ~TouchScreenBase() = default;

    /// Raises the touches queued since the last frame as touch events.
    virtual void ProcessEvents() {}
    /// Per-frame update of the touch state; dtMs the frame time.
    virtual void update(unsigned dtMs) { (void)dtMs; }
};
