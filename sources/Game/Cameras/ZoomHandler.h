#pragma once

/// Turns pinch gestures into camera zoom.
class ZoomHandler
{
public:
    virtual ~ZoomHandler() = default;
};
