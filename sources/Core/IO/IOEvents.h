#pragma once

#include "Core/EventManager/InputEvents.h"
#include "Utils/Point2D.h"

/// A touch began (pressed true) or ended (pressed false); position transformed by the
/// orientation and the screen scale, in pixels.
class EvTouchScreenPress : public IEvent
{
public:
    EvTouchScreenPress(Point2D<short> position, long touchId, bool pressed)
        : IEvent(EV_TOUCH_SCREEN_PRESS),
          m_position(position),
          m_touchId(touchId),
          m_pressed(pressed)
    {
    }

    Point2D<short> m_position;
    long m_touchId;
    bool m_pressed;
};

/// A touch moved; position transformed like EvTouchScreenPress.
class EvTouchScreenMove : public IEvent
{
public:
    EvTouchScreenMove(Point2D<short> position, long touchId)
        : IEvent(EV_TOUCH_SCREEN_MOVE), m_position(position), m_touchId(touchId)
    {
    }

    Point2D<short> m_position;
    long m_touchId;
};

/// One accelerometer reading as stored by the accelerometer.
class EvAcceleration : public IEvent
{
public:
    EvAcceleration(float x, float y, float z) : IEvent(EV_ACCELERATION), m_x(x), m_y(y), m_z(z) {}

    float m_x;
    float m_y;
    float m_z;
};
