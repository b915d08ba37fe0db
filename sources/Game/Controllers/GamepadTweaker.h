#pragma once

namespace ferrix
{
class IDevice;
}  // namespace ferrix

/// The gamepad button map, read by the gamepad controller.
class GamepadTweaker
{
public:
    /// The thirteen button variables, in registration order.
    static constexpr const char* BUTTON_NAMES[13] = {
        "btn_cross", "btn_circle", "btn_square", "btn_triangle", "btn_l_1",
        "btn_l_2",   "btn_l_3",    "btn_r_1",    "btn_r_2",      "btn_r_3",
        "btn_start", "btn_select", "btn_power"};

    /// Remembers device (not owned, may be null).
    explicit GamepadTweaker(ferrix::IDevice* device) : m_device(device) {}
    virtual ~GamepadTweaker() = default;

    ferrix::IDevice* m_device;
    /// Button codes by BUTTON_NAMES index; 0 until a tweaker file sets them.
    int m_buttons[13] = {};
};
