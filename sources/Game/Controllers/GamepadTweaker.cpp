#include "Game/Controllers/GamepadTweaker.h"

#include <algorithm>

GamepadTweaker::GamepadTweaker(ferrix::IDevice* device) : m_device(device)
{
    for (int index = 0; index < BUTTON_COUNT; ++index)
    {
        registerVariable(BUTTON_NAMES[index], m_buttons[index]);
    }
    // The file is optional: without it every button stays 0.
    (void)loadXML(FILE_NAME, true);
}

void GamepadTweaker::UpdateButtonMappings()
{
    std::copy(std::begin(m_buttons), std::end(m_buttons), std::begin(m_appliedButtons));
}

void GamepadTweaker::onSetValue(const char*)
{
    UpdateButtonMappings();
}
