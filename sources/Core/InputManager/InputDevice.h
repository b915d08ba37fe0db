#pragma once

#include "Utils/Point3D.h"

#include <cstdint>
#include <ctime>

/// One key, button or axis: the value written by whatever feeds the device, and the state the
/// last update derived from it.
struct Control
{
    float value = 0.0f;
    float min = 0.0f;
    float max = 1.0f;
    float snapshotValue = 0.0f;
    std::uint32_t unused = 0;
    float snapshotMin = 0.0f;
    float snapshotMax = 1.0f;
    bool pressed = false;

    /// pressed from the previous snapshot, then a new snapshot of value, min and max.
    void Update();
};

/// Base of the input devices: an array of controls updated once a frame.
class InputDevice
{
public:
    virtual ~InputDevice() = default;

    /// Updates every control; dt is the frame time.
    virtual void UpdateFrame(float dt) = 0;
};

/// The keyboard: one control per engine key code below 97.
class Keyboard : public InputDevice
{
public:
    static constexpr int CONTROL_COUNT = 97;

    void UpdateFrame(float dt) override;

    Control m_controls[CONTROL_COUNT];
};

/// The mouse: buttons and axes.
class Mouse : public InputDevice
{
public:
    static constexpr int CONTROL_COUNT = 16;

    void UpdateFrame(float dt) override;

    Control m_controls[CONTROL_COUNT];
};

/// A gamepad: 54 controls, of which 45 to 52 are the two axes of each of the four sticks, and
/// per stick a direction and a held direction with their timestamps in clock ticks (0 none).
class Gamepad : public InputDevice
{
public:
    static constexpr int CONTROL_COUNT = 54;
    static constexpr int STICK_COUNT = 4;
    static constexpr int FIRST_STICK_AXIS = 45;

    /// The tick source for the stick timestamps; std::clock unless a test installs another.
    using TickSource = std::clock_t (*)();

    explicit Gamepad(TickSource ticks = &std::clock) : m_ticks(ticks) {}

    void UpdateFrame(float dt) override;

    Control m_controls[CONTROL_COUNT];
    Point3D<float> m_direction[STICK_COUNT];
    std::clock_t m_directionTime[STICK_COUNT] = {};
    Point3D<float> m_heldDirection[STICK_COUNT];
    std::clock_t m_heldTime[STICK_COUNT] = {};
    bool m_connected = false;

private:
    void UpdateStick(int stick, std::clock_t now);

    TickSource m_ticks;
};
