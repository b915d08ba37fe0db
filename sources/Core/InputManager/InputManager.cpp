#include "Core/InputManager/InputManager.h"

InputManager* InputManager::GetInstance()
{
    // Created on first use and deliberately never destroyed: devices may be asked for during
    // static destruction.
    static InputManager* const s_instance = new InputManager();
    return s_instance;
}

Mouse* InputManager::GetMouse(int)
{
    return &m_mouse;
}

Keyboard* InputManager::GetKeyboard(int)
{
    return &m_keyboard;
}

Gamepad* InputManager::GetGamepad(int)
{
    return &m_gamepad;
}

void InputManager::UpdateFrame(float dt)
{
    for (int index = 0; index < m_numMice; ++index)
    {
        GetMouse(index)->UpdateFrame(dt);
    }
    for (int index = 0; index < m_numKeyboards; ++index)
    {
        GetKeyboard(index)->UpdateFrame(dt);
    }
    for (int index = 0; index < m_numGamepads; ++index)
    {
        GetGamepad(index)->UpdateFrame(dt);
    }
}

Gamepad* InputManager::GetFirstConnectedGamepad()
{
    for (int index = 0; index < m_numGamepads; ++index)
    {
        Gamepad* gamepad = GetGamepad(index);
        if (gamepad->m_connected)
        {
            return gamepad;
        }
    }
    return nullptr;
}
