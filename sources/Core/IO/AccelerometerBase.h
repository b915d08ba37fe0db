#pragma once

/// Tilt input: keeps the latest reading and the one of the previous frame, and raises every
/// reading as EvAcceleration on the application's event manager. Main thread.
class AccelerometerBase
{
public:
    virtual ~AccelerometerBase() = default;

    /// Stores (x, y, z) as the current reading and raises it at once.
    virtual void moved(float x, float y, float z);
    /// Once a frame: the previous reading becomes the current one; dt is not used.
    void update(double dt);

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    float m_prevX = 0.0f;
    float m_prevY = 0.0f;
    float m_prevZ = 0.0f;
};
