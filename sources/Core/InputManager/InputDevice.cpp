#include "Core/InputManager/InputDevice.h"

#include <cmath>

namespace
{

/// A stick inside this normalised length counts as released; exactly on it too.
constexpr float DEAD_ZONE = 0.65f;
/// A pushed stick shows its direction this long...
constexpr std::clock_t DIRECTION_TICKS = 200;
/// ...and a released one keeps it as the held direction this long.
constexpr std::clock_t HELD_TICKS = 400;
/// Beyond this angle in radians the stick turned away from the held direction.
constexpr float HELD_ANGLE_RAD = 0.31415927f;

bool IsZero(const Point3D<float>& v)
{
    return std::fabs(v.x) < 0.0001f && std::fabs(v.y) < 0.0001f && std::fabs(v.z) < 0.0001f;
}

float Normalised(const Control& control)
{
    const float range = control.max - control.min;
    return range != 0.0f ? 2.0f * control.value / range : 0.0f;
}

}  // namespace

void Control::Update()
{
    pressed = snapshotValue >= (snapshotMin + snapshotMax + 1.0f) / 2.0f;
    snapshotValue = value;
    snapshotMin = min;
    snapshotMax = max;
}

void Keyboard::UpdateFrame(float)
{
    for (Control& control : m_controls)
    {
        control.Update();
    }
}

void Mouse::UpdateFrame(float)
{
    for (Control& control : m_controls)
    {
        control.Update();
    }
}

void Gamepad::UpdateFrame(float)
{
    for (Control& control : m_controls)
    {
        control.Update();
    }
    const std::clock_t now = m_ticks();
    for (int stick = 0; stick < STICK_COUNT; ++stick)
    {
        UpdateStick(stick, now);
    }
}

void Gamepad::UpdateStick(int stick, std::clock_t now)
{
    Point3D<float>& direction = m_direction[stick];
    Point3D<float>& held = m_heldDirection[stick];
    std::clock_t& directionTime = m_directionTime[stick];
    std::clock_t& heldTime = m_heldTime[stick];
    if (directionTime == 0)
    {
        direction = Point3D<float>(0.0f, 0.0f, 0.0f);
    }
    if (heldTime == 0)
    {
        held = Point3D<float>(0.0f, 0.0f, 0.0f);
    }
    const float a = Normalised(m_controls[FIRST_STICK_AXIS + 2 * stick]);
    const float b = Normalised(m_controls[FIRST_STICK_AXIS + 2 * stick + 1]);
    const float length = std::sqrt(a * a + b * b);
    if (length > DEAD_ZONE)
    {
        if (directionTime == 0)
        {
            direction = Point3D<float>(a / length, -b / length, 0.0f);
            directionTime = now;
        }
        else if (now - directionTime > DIRECTION_TICKS)
        {
            direction = Point3D<float>(0.0f, 0.0f, 0.0f);
        }
        return;
    }
    directionTime = 0;
    if (IsZero(direction))
    {
        if (now - heldTime > HELD_TICKS)
        {
            heldTime = 0;
            held = Point3D<float>(0.0f, 0.0f, 0.0f);
        }
    }
    else if (heldTime == 0)
    {
        held = direction;
        heldTime = now;
    }
    else if (now - heldTime > HELD_TICKS)
    {
        held = Point3D<float>(0.0f, 0.0f, 0.0f);
    }
    else if (!IsZero(held))
    {
        const float dot = held.x * direction.x + held.y * direction.y + held.z * direction.z;
        const float lengths = std::sqrt(held.x * held.x + held.y * held.y + held.z * held.z) *
                              std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                        direction.z * direction.z);
        const float cosine =
            lengths > 0.0f ? std::fmax(-1.0f, std::fmin(1.0f, dot / lengths)) : 1.0f;
        if (std::acos(cosine) > HELD_ANGLE_RAD)
        {
            held = Point3D<float>(0.0f, 0.0f, 0.0f);
        }
        heldTime = 0;
    }
}
