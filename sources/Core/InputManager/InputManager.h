#pragma once

#include "Core/InputManager/InputDevice.h"

/// The keyboard, mouse and gamepad devices: one of each. The desktop shell feeds the gamepad
/// from the window system's game controller and updates the devices once a frame.
class InputManager
{
public:
    virtual ~InputManager() = default;

    /// The single instance, created on first use and never destroyed.
    static InputManager* GetInstance();

    /// The one device of each kind, whatever index.
    virtual Mouse* GetMouse(int index);
    virtual Keyboard* GetKeyboard(int index);
    virtual Gamepad* GetGamepad(int index);
    /// Updates every mouse, then every keyboard, then every gamepad.
    virtual void UpdateFrame(float dt);

    int GetNumGamepads() const { return m_numGamepads; }
    /// The first gamepad whose connected flag is set, or null; not owned.
    Gamepad* GetFirstConnectedGamepad();

    int m_numMice = 1;
    int m_numKeyboards = 1;
    int m_numGamepads = 1;
    Mouse m_mouse;
    Keyboard m_keyboard;
    Gamepad m_gamepad;
};
