#pragma once

#include "Core/IO/TouchScreenBase.h"

/// The touch screen of the device's view, over its bounds in points and its scale.
class TouchScreenIPhone : public TouchScreenBase
{
public:
    TouchScreenIPhone(float left, float top, float right, float bottom, float scale)
        : m_bounds{left, top, right, bottom}, m_scale(scale)
    {
    }

    /// Left, top, right, bottom in points.
    float m_bounds[4];
    float m_scale;
};
