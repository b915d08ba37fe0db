#include "Game/Lights/LightSetManager.h"

#include "Game/Lights/PlayerLightTweaker.h"

#include <cstring>
#include <iterator>

int LightSetManager::GetLightSetIdFromName(const char* name)
{
    if (name == nullptr)
    {
        return -1;
    }
    for (int id = 0; id < static_cast<int>(std::size(PlayerLightTweaker::TWEAKER_NAMES)); ++id)
    {
        if (std::strcmp(PlayerLightTweaker::TWEAKER_NAMES[id], name) == 0)
        {
            return id;
        }
    }
    return -1;
}
