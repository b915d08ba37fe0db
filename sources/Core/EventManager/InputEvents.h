#pragma once

#include "Core/EventManager/IEvent.h"

#include <cstdint>

/// Ids of the input events raised on the application's event manager.
enum InputEventId
{
    EV_KEYBOARD = 0,
    EV_MOUSE_MOVE = 1,
    EV_MOUSE_BUTTON = 2,
    EV_MOUSE_WHEEL = 3,
    EV_TOUCH_SCREEN_PRESS = 4,
    EV_TOUCH_SCREEN_MOVE = 5,
    EV_ACCELERATION = 6,
    EV_GAMEPAD = 7,
    EV_GAMEPAD_AXIS = 8
};

/// A key press or release.
class EvKeyboard : public IEvent
{
public:
    EvKeyboard(std::uint32_t character, std::uint32_t keyCode, bool pressed, bool shift,
               bool control)
        : IEvent(EV_KEYBOARD),
          m_char(character),
          m_keyCode(keyCode),
          m_pressed(pressed),
          m_shift(shift),
          m_control(control)
    {
    }

    std::uint32_t m_char;
    std::uint32_t m_keyCode;
    bool m_pressed;
    bool m_shift;
    bool m_control;
    /// Always false.
    bool m_reserved = false;
};

/// The pointer moved; position in window pixels (low 16 bits).
class EvMouseMove : public IEvent
{
public:
    EvMouseMove(std::uint16_t x, std::uint16_t y) : IEvent(EV_MOUSE_MOVE), m_x(x), m_y(y) {}

    std::uint16_t m_x;
    std::uint16_t m_y;
};

/// A mouse button went down or up.
class EvMouseButton : public IEvent
{
public:
    /// Button codes.
    enum Button
    {
        LEFT = 0,
        MIDDLE = 1,
        RIGHT = 2
    };

    EvMouseButton(std::int32_t button, bool pressed, std::uint16_t x, std::uint16_t y)
        : IEvent(EV_MOUSE_BUTTON), m_button(button), m_pressed(pressed), m_x(x), m_y(y)
    {
    }

    std::int32_t m_button;
    bool m_pressed;
    std::uint16_t m_x;
    std::uint16_t m_y;
};

/// The wheel turned; the engine's value truncated toward zero.
class EvMouseWheel : public IEvent
{
public:
    explicit EvMouseWheel(std::int32_t wheel) : IEvent(EV_MOUSE_WHEEL), m_wheel(wheel) {}

    std::int32_t m_wheel;
};

/// A gamepad button: its id, whether it went down (1) or up (0), the player's gamepad number
/// and a value (1.0 for a button).
class EvGamepad : public IEvent
{
public:
    EvGamepad(std::int32_t button, std::int32_t value0, std::int32_t value1, float value = 1.0f)
        : IEvent(EV_GAMEPAD), m_button(button), m_value0(value0), m_value1(value1), m_value(value)
    {
    }

    std::int32_t m_button;
    std::int32_t m_value0;
    std::int32_t m_value1;
    float m_value;
};

/// A gamepad axis beyond its dead zone: the axis, the player's gamepad number and the
/// normalised value.
class EvGamepadAxis : public IEvent
{
public:
    EvGamepadAxis(std::int32_t axis, std::int32_t player, float value)
        : IEvent(EV_GAMEPAD_AXIS), m_axis(axis), m_player(player), m_value(value)
    {
    }

    std::int32_t m_axis;
    std::int32_t m_player;
    float m_value;
};
