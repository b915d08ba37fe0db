#pragma once

#include "ferrix/debugger/CTweakable.h"

namespace ferrix
{
class IDevice;
}  // namespace ferrix

/// The gamepad's thirteen button numbers, tweakable from the engine debugger and loaded from
/// the tweaker file at construction. The gamepad controller keeps its own fixed control numbers;
/// the applied mapping is what the debugger last set. Owned by the application; main thread.
class GamepadTweaker : public ferrix::debugger::CTweakable
{
public:
    static constexpr int BUTTON_COUNT = 13;
    /// The button variables, in registration order.
    static constexpr const char* BUTTON_NAMES[BUTTON_COUNT] = {
        "btn_cross", "btn_circle", "btn_square", "btn_triangle", "btn_l_1",
        "btn_l_2",   "btn_l_3",    "btn_r_1",    "btn_r_2",      "btn_r_3",
        "btn_start", "btn_select", "btn_power"};
    /// The tweaker file, relative to the bundle.
    static constexpr const char* FILE_NAME = "data/tweaker/gamepad.tweaker_xml";

    /// Registers the variables and loads the tweaker file (a missing file leaves every button
    /// 0). device is remembered (not owned, may be null).
    explicit GamepadTweaker(ferrix::IDevice* device);

    /// Copies the tweakable buttons into the applied mapping.
    void UpdateButtonMappings();

    ferrix::IDevice* m_device;
    /// Button codes by BUTTON_NAMES index; 0 until a tweaker file sets them.
    int m_buttons[BUTTON_COUNT] = {};
    /// The buttons as last applied.
    int m_appliedButtons[BUTTON_COUNT] = {};

protected:
    void onSetValue(const char* name) override;
};
