#pragma once

#include "Core/TrophyManager/TrophyManager.h"

#include <string>

/// Makes the single achievements manager again with nothing unlocked or pending, keeping its
/// file path, so that a case can unlock the same achievements again.
inline void ResetTrophies()
{
    const std::string path =
        TrophyManager::s_instance != nullptr ? TrophyManager::s_instance->m_filePath : "";
    TrophyManager::DeleteInstance();
    TrophyManager::CreateInstance();
    TrophyManager::s_instance->m_filePath = path;
}
